// What the terminal's unit (terminal.cpp) tells the layers above it inside
// the library, beyond talvenik/terminal.hpp. Not installed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "console/output/color_map.hpp"
#include "console/output/output_filters.hpp"

namespace talvenik {

// What terminal_write takes out of the bytes now (terminal_strip_colors,
// terminal_modern), for the record layer: a record of nothing but such
// sequences is dropped whole, its carriage control with it (output.cpp).
Dropped terminal_dropped();

// What terminal_write would send for `bytes` (a prompt, for an editor to
// draw again): the sequences it drops dropped, the rest translated to the
// terminal's encoding. A sequence cut off at the end is dropped.
std::string terminal_bytes(std::string_view bytes);

// The terminal keys are read from, and whose settings the modes change for
// them (terminal_modes.hpp): standard input when it is a terminal; -1 when
// there is none.
int terminal_keys();

// Where standard input is not a terminal (true | talvenik), the keys come
// from the controlling terminal, as full-screen programs take them, when it
// is the one standard output draws on; whether there are keys to read now.
// After terminal_init, before the modes are entered.
bool terminal_keys_from_controlling_terminal();

// From the next write on, draws the eight colours of the savers in `palette`
// as a terminal of `depth` shows them (the front door's themes); the
// identity palette draws them as they are. Sequences dropped
// (terminal_strip_colors) stay dropped.
void terminal_map_colors(const Palette& palette, ColorDepth depth);

// The raw bytes, as far as standard output takes them at once, without
// waiting (terminal_write_raw's bounded try is the other way); how many
// went. For the lock, which writes the rest when the terminal reads again.
std::size_t terminal_send_now(std::string_view bytes);

// Standard error is the terminal standard output is: a message there lands
// on the console's open line unless that line is ended first.
bool terminal_error_is_output();

}  // namespace talvenik
