// The run-time's keyboard read, where the dialogue programs wait for the
// user, and so where they end on an ending signal (signals.hpp).
#pragma once

#include "console/output/keyboard.hpp"

namespace talvenik {

// keyboard_read_line (console/output/keyboard.hpp); an ending signal that
// arrived before or while it waited ends the program here, by that signal.
// `question` goes to the source or the editor (line_source.hpp).
int read_typed_line(KeyboardLine& line, const Question& question = {});

}  // namespace talvenik
