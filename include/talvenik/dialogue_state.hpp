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
  ColorString text_color{};            // ordinary text, written as a record of its own
  ColorString typing_color{};          // the typing, after a prompt's " =>"
  ColorString exit_color{};            // the screen's colours as the program ends
  std::array<char, 2> rule_pattern{};  // repeated 39 times for a "Z" heading
};

// The settings of file_control.
struct FileSettings {
  std::array<char, 76> unit_format_codes{};  // entry for unit u: [u - unit_base - 1]
  int unit_base = 0;                         // subtracted from a unit number for its entry
  int first_out_unit = 0;      // the first unit opened under a path prefix with ".OUT"
  char overwrite_mode = '\0';  // "P": a file that cannot be created may be overwritten
};

// All of the library's state.
struct DialogueState {
  ScreenState screen;                 // all NUL: colours disabled (screen_state)
  FileSettings files;                 // unit_format_codes, unit_base, ... (file_control.hpp)
  int preview_count = 0;              // lines shown by the last preview_file
  bool clock_unit_connected = false;  // string_to_unit connected unit 95, not yet deleted
};

// The one state of the run.
extern DialogueState dialogue_state;

// Puts the library's state back as the program started with it, for tests
// that run one after another in one process: dialogue_state all zero bytes
// (no colours, the file settings 0), every unit closed (named files kept,
// scratch files and unfinished replacements gone), the command-line
// arguments of services_init forgotten and the answers' history of
// terminal_line_editing emptied (its file stays). What the program chose
// through the _use routines (console, keyboard, end, configuration folder)
// and terminal_line_editing, and the terminal's settings, stay.
void dialogue_reset();

}  // namespace talvenik
