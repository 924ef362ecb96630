// talvenik, the front door: the roster's savers in one program with today's
// defaults, one at random or the one named, the next after --cycle's time,
// and --lock handed the picture to draw.
#pragma once

#include "savers/options.hpp"

namespace talvenik {

// What --lock runs in place of the picture alone.
using LockRun = int (*)(const Options& options);

// main of the front door; returns the exit status.
int run_front(int argc, char** argv, LockRun lock);

// The front door's pictures, from the options on; returns the exit status.
int play_front(const Options& options);

}  // namespace talvenik
