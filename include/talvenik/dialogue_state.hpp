// The dialogue library's state. One lives for the whole run and starts as
// zero bytes; the library's routines read and set it, and the programs that
// link the library reach its shared settings by the names screen_state.hpp
// and file_control.hpp give them.
#pragma once

#include <array>

namespace talvenik {

// See screen_state.hpp.
using ColorString = std::array<char, 11>;

// The colours the library draws in (screen_state.hpp).
struct ScreenState {
  ColorString text_color{};
  ColorString typing_color{};
  ColorString exit_color{};
  std::array<char, 2> rule_pattern{};
};

// The settings of file_control.
struct FileSettings {
  std::array<char, 76> unit_format_codes{};  // entry for unit u: [u - unit_base - 1]
  int unit_base = 0;
  int first_out_unit = 0;
  char overwrite_mode = '\0';
};

// All of the library's state.
struct DialogueState {
  ScreenState screen;  // all NUL: colours disabled
  FileSettings files;
  int preview_count = 0;              // lines shown by the last preview_file
  bool clock_unit_connected = false;  // string_to_unit connected unit 95, not yet deleted
};

// The one state of the run.
extern DialogueState dialogue_state;

}  // namespace talvenik
