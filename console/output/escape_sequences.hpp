// Every escape sequence the programs write, named once here (ECMA-48, and
// the DEC private modes that terminals from the VT100 on share):
//
//   esc                 ESC (0x1b), which starts every sequence
//   cancel              CAN (0x18): ends a sequence another writer left open
//   csi                 ESC "[", the Control Sequence Introducer, which starts
//                       all of those below
//   sgr(parameters)     ESC "[" parameters "m", Select Graphic Rendition: the
//                       parameters joined by ";" (sgr_end alone is "m")
//     0 normal, 1 bold (the bright colours), 7 reverse video, 8 concealed,
//     30-37 the foreground and 40-47 the background colour: black, red,
//     green, yellow, blue, magenta, cyan, white
//     (90-97 and 100-107 the bright ones), and for a colour of xterm's
//     256 or of 24 bits 38;5;n or 38;2;r;g;b, 48 for the background (the
//     themes' palettes, color_map.hpp)
//   reset_attributes    ESC "[0m": SGR 0, the terminal's own colours
//   conceal             ESC "[8m": SGR 8, the text that follows not shown
//   clear_screen        ESC "[2J": every cell blank, the cursor where it was
//   cursor_home         ESC "[H": the cursor to row 1, column 1
//   erase_below         ESC "[J": from the cursor to the end of the screen
//   erase_line_rest     ESC "[K": from the cursor to the end of its line
//   cursor moves        ESC "[" count then "A", "C" or "D": up, right, left,
//                       made by the line editor's display
//                       (line_display.hpp); a count of 1 is left out
//   cursor position     ESC "[" row ";" column "H", made by cursor_to
//                       (number_format.hpp), which ends it with
//                       cursor_position_end
//   alternate_screen_on   ESC "[?1049h": the alternate screen, the main one
//                         and its cursor kept
//   alternate_screen_off  ESC "[?1049l": the main screen and its cursor back
//   cursor_hidden       ESC "[?25l"
//   cursor_shown        ESC "[?25h"
//   clicks_on           ESC "[?1000h": a mouse click is reported as keys,
//                       ESC "[M" and three bytes (button, column, row)
//   clicks_off          ESC "[?1000l"
//   wrap_off            ESC "[?7l": auto-wrap off, so that the last cell is
//                       written without a scroll
//   wrap_on             ESC "[?7h"
//
// join() puts several in one constant: the bytes of a mode's entry or exit,
// written in one piece.
#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace talvenik::escape {

constexpr char esc = '\x1b';
constexpr std::string_view cancel = "\x18";
constexpr std::string_view csi = "\x1b[";
constexpr char sgr_end = 'm';
constexpr char cursor_position_end = 'H';

constexpr std::string_view reset_attributes = "\x1b[0m";
constexpr std::string_view conceal = "\x1b[8m";
constexpr std::string_view clear_screen = "\x1b[2J";
constexpr std::string_view cursor_home = "\x1b[H";
constexpr std::string_view erase_below = "\x1b[J";
constexpr std::string_view erase_line_rest = "\x1b[K";

constexpr std::string_view alternate_screen_on = "\x1b[?1049h";
constexpr std::string_view alternate_screen_off = "\x1b[?1049l";
constexpr std::string_view cursor_hidden = "\x1b[?25l";
constexpr std::string_view cursor_shown = "\x1b[?25h";
constexpr std::string_view clicks_on = "\x1b[?1000h";
constexpr std::string_view clicks_off = "\x1b[?1000l";
constexpr std::string_view wrap_off = "\x1b[?7l";
constexpr std::string_view wrap_on = "\x1b[?7h";

// Sequences one after the other, as one constant.
struct Joined {
  std::array<char, 48> bytes{};
  std::size_t size = 0;
  constexpr std::string_view view() const { return {bytes.data(), size}; }
};

constexpr Joined join(std::initializer_list<std::string_view> sequences) {
  Joined joined;
  for (std::string_view sequence : sequences)
    for (char byte : sequence) joined.bytes[joined.size++] = byte;
  return joined;
}

// An SGR sequence: sgr("0;1;32;40") is bright green on black.
inline std::string sgr(std::string_view parameters) {
  std::string sequence(csi);
  sequence += parameters;
  sequence += sgr_end;
  return sequence;
}

}  // namespace talvenik::escape
