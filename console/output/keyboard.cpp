#include "console/output/keyboard.hpp"

#include <unistd.h>

#include "console/output/cp437.hpp"
#include "console/output/read_some.hpp"
#include "console/output/terminal_modes.hpp"
#include "talvenik/output.hpp"
#include "talvenik/terminal.hpp"

namespace talvenik {

int keyboard_read_line_unprompted(std::string& line) {
  // One byte at a time: a command run by the pause reads the rest. A UTF-8
  // character is at most 4 bytes.
  constexpr std::size_t longest_kept_raw = 4 * longest_kept_line;
  std::string raw;
  for (;;) {
    char byte;
    ssize_t got = read_some(STDIN_FILENO, &byte, 1);
    if (got < 0) return 1;
    if (got == 0) {
      if (raw.empty()) return -1;
      break;  // a last line without a line end
    }
    if (byte == '\n') break;
    if (raw.size() < longest_kept_raw) raw += byte;
  }
  if (!raw.empty() && raw.back() == '\r') raw.pop_back();
  line = terminal_encoding() == Encoding::utf8 ? utf8_to_cp437(raw) : raw;
  if (line.size() > longest_kept_line) line.resize(longest_kept_line);
  return 0;
}

int keyboard_read_line(std::string& line, AfterStop after_stop) {
  console_before_read();
  show_typing_cursor(true);
  const int status = after_stop == AfterStop::redraw && !input_before_resume()
                         ? keyboard_resumed
                         : keyboard_read_line_unprompted(line);
  show_typing_cursor(false);
  return status;
}

ConcealedTyping::ConcealedTyping() : active_(conceal_typing()) {}

ConcealedTyping::~ConcealedTyping() {
  if (active_) reveal_typing();
}

}  // namespace talvenik
