// Keyboard lines into fixed-length text.
#pragma once

#include <span>

namespace talvenik {

// Reads one keyboard line into `text` (console_before_read first), padded
// with blanks or cut. The usual status: 0, negative at end of input,
// positive on a read error. A signal that ends the program (Ctrl-C,
// SIGTERM, SIGHUP and every other whose default action ends a program),
// arrived before or while it waited, ends it here, by that signal.
int keyboard_read_text(std::span<char> text);
// The same, asking no status: end of input ends the program.
void keyboard_read_text_or_stop(std::span<char> text);

}  // namespace talvenik
