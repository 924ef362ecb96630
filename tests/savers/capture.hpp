// A console whose writes are kept one by one, and a generator whose next
// draws fall where a test needs them.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "console/output.hpp"
#include "savers/random.hpp"

namespace talvenik::test {

struct CaptureSink final : ByteSink {
  std::vector<std::string> writes;  // one entry per console write
  void put(std::string_view bytes) override { writes.emplace_back(bytes); }
  std::string bytes() const {
    std::string all;
    for (const std::string& w : writes) all += w;
    return all;
  }
};

// Whether the console starts as at program start, or as in the middle of a
// run, after a write with the stay marker (so that a leading ESC is text).
enum class Opening { fresh, after_stay };

// Routes the console_* functions here while it lives.
struct CapturedConsole {
  CaptureSink sink;
  Console console;
  explicit CapturedConsole(Opening opening, bool shared_state = true)
      : console(sink, shared_state) {
    console_use(console);
    if (opening == Opening::after_stay) {
      const std::string_view record[] = {"+"};
      console.write(record, true);
      sink.writes.clear();
    }
  }
};

// The first seeded generator whose next draws satisfy `wanted`, one
// predicate per draw in order.
inline Random random_where(const std::vector<std::function<bool(double)>>& wanted) {
  for (int s = 0; s < 65536; ++s) {
    Random random;
    random.seed(static_cast<std::int16_t>(s));
    Random probe = random;
    bool fits = true;
    for (const auto& w : wanted) fits = fits && w(probe.draw());
    if (fits) return random;
  }
  throw std::runtime_error("no seed gives those draws");
}

inline std::string at(int row, int col, char glyph) {
  return std::string(cursor_to(row, col).view()) + glyph;
}

}  // namespace talvenik::test
