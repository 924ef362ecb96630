// A generator whose next draws fall where a test needs them, and the bytes
// of a glyph drawn at a place.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "savers/engine/random.hpp"
#include "talvenik/number_format.hpp"

namespace talvenik::test {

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
