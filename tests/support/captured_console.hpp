// A console that collects its bytes, for tests of what the console_*
// functions write.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "talvenik/output.hpp"

namespace talvenik::test {

// Keeps every piece a Console hands out, one entry per write.
struct CaptureSink final : ByteSink {
  std::vector<std::string> writes;
  void put(std::string_view bytes) override { writes.emplace_back(bytes); }
  std::string bytes() const;
};

// How the console starts: as at program start; with a line already open, so
// that an empty record shows as CR LF; or after a write with the stay
// marker, so that a leading ESC is text.
enum class Opening { fresh, line_pending, after_stay };

// A console that collects its bytes, for code that is handed a console
// (console()), and the one the console_* functions write to while the
// object lives, then back to the one before it. With `shared_state`
// standard input and output are one console, as on a terminal; without it
// they are apart, as over pipes.
class CapturedConsole {
 public:
  explicit CapturedConsole(Opening opening = Opening::fresh, bool shared_state = true);
  ~CapturedConsole();
  CapturedConsole(const CapturedConsole&) = delete;
  CapturedConsole& operator=(const CapturedConsole&) = delete;

  Console& console() { return console_; }
  const std::vector<std::string>& writes() const { return sink_.writes; }
  std::string bytes() const { return sink_.bytes(); }
  void clear() { sink_.writes.clear(); }
  const ConsoleState& state() const { return console_.state(); }

 private:
  CaptureSink sink_;
  Console console_;
  Console& before_;
};

}  // namespace talvenik::test
