// Stand-in until the terminal-modes module lands: the agreed interface.
#pragma once

namespace talvenik {

struct TerminalModes {
  bool alternate_screen = false;
  bool keys = false;
};

void enter_terminal_modes(const TerminalModes& modes);
void leave_terminal_modes();
bool key_waiting(int timeout_ms);
bool terminal_modes_resumed();

}  // namespace talvenik
