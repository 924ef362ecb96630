/*
 * Makes a collecting console the program's own and puts the earlier one back at destruction, so
 * nested captures must end in reverse order.
 */
#include "support/captured_console.hpp"

namespace talvenik::test {

std::string CaptureSink::bytes() const {
  std::string all;
  for (const std::string& piece : writes) all += piece;
  return all;
}

CapturedConsole::CapturedConsole(Opening opening, bool shared_state)
    : console_(sink_, shared_state), before_(talvenik::console()) {
  console_use(console_);
  if (opening == Opening::line_pending) {
    const std::string_view record[] = {" "};
    console_.write(record, Stay::no);
  }
  if (opening == Opening::after_stay) {
    const std::string_view record[] = {"+"};
    console_.write(record, Stay::open);
  }
  // Drops the opening record's bytes but keeps the line state it left behind.
  clear();
}

CapturedConsole::~CapturedConsole() {
  console_use(before_);
}

}  // namespace talvenik::test
