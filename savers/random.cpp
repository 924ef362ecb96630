/*
 * Steps one 32-bit state for every draw and holds the seeding and rounding helpers. The same seed
 * gives the same draws.
 */
#include "savers/random.hpp"

#include <cmath>

namespace talvenik {

float Random::draw() {
  // Unsigned arithmetic wraps modulo 2^32. From state 1 the next is 2745024, whose upper bits give
  // 41, so the draw is 41/32768.
  state_ = state_ * 214013u + 2531011u;
  return static_cast<float>((state_ >> 16) & 0x7FFFu) / 32768.0f;
}

void Random::seed(std::int16_t seed) {
  // Going through 16 unsigned bits stops sign extension: -1 becomes 65535, not 0xFFFFFFFF.
  state_ = static_cast<std::uint16_t>(seed);
}

void Random::seed_with_low_bits(std::int32_t number) {
  seed(static_cast<std::int16_t>(static_cast<std::uint16_t>(number)));
}

int int_of(double x) {
  return static_cast<int>(x);
}

int nint_of(double x) {
  return static_cast<int>(std::lround(x));
}

}  // namespace talvenik
