// The colours the library draws in, shared by every routine that writes.
//
// A colour string is 11 characters: a lead ("+" in text_color and exit_color,
// the carriage control when written as a record of its own; a blank in
// typing_color, the blank after a prompt's " =>"), then ESC and an SGR
// sequence "[" a ";3" f ";4" b "m". A NUL lead disables the string.
#pragma once

#include <string_view>

#include "talvenik/dialogue_state.hpp"

namespace talvenik {

// Every byte NUL at program start: colours disabled.
inline ScreenState& screen_state = dialogue_state.screen;

// False for a disabled colour string (NUL lead).
inline bool color_enabled(const ColorString& color) {
  return color[0] != '\0';
}

// The lead, ESC and a 9-character SGR sequence such as "[0;37;44m".
ColorString make_color(char lead, std::string_view sgr);

// Grey on blue text, bright yellow typing, grey on black at the end.
void set_default_colors();

}  // namespace talvenik
