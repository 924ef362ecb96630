// The main of each saver: the options, the session on the terminal, the
// run loop, and the session closed.
#pragma once

#include "savers/engine/programs.hpp"
#include "savers/saver_start.hpp"

namespace talvenik {

// Returns the exit status. It picks the program's console (console()) and
// hands it down; the program ends on an ending signal in its run loop.
int run_saver(int argc, char** argv, const SaverProgram& saver, ClockSeed clock = nullptr);

}  // namespace talvenik
