// Lines for standard error that the alternate screen would take away with
// it: when standard error is a terminal they are kept, and said once the
// terminal is given back, however the program ends (the way out, sys.hpp).
#pragma once

#include <cstddef>
#include <string_view>

namespace talvenik {

// The most the kept notes hold: the newest lines that fit.
constexpr std::size_t kept_notes_bytes = 16 * 1024;

// From now on, when standard error is a terminal, say_note keeps its lines.
// Before the terminal modes are entered, so that the notes come after they
// are left.
void keep_notes_for_the_end();

// In a child whose standard error goes to its parent: the notes it copied
// from the parent are the parent's to say, and its own go out at once.
void leave_notes_to_the_parent();

// Writes the line (with its line end) to standard error at once, or keeps
// it for the end. Kept notes are bounded by kept_notes_bytes: the oldest go
// first.
void say_note(std::string_view line);

}  // namespace talvenik
