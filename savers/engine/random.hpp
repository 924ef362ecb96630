// The generator every program shares: a linear congruential state of 32 bits
// whose bits 16 to 30 give the draw.
#pragma once

#include <cstdint>

namespace talvenik {

class Random {
 public:
  // Uniform in [0, 1): a multiple of 1/32768.
  float draw() {
    state_ = state_ * 214013u + 2531011u;
    return static_cast<float>((state_ >> 16) & 0x7FFFu) / 32768.0f;
  }
  // The state becomes the 16-bit pattern of `seed`.
  void seed(std::int16_t seed);
  // Seeds with the low 16 bits of a 32-bit number, taken as signed.
  void seed_with_low_bits(std::int32_t number);
  std::uint32_t state() const { return state_; }

 private:
  std::uint32_t state_ = 1;
};

// Truncation toward zero, and nearest with halves away from zero.
constexpr int int_of(double x) {
  return static_cast<int>(x);
}

constexpr int nint_of(double x) {
  int whole = static_cast<int>(x);
  double rest = x - whole;  // exact
  return whole + (rest >= 0.5) - (rest <= -0.5);
}

}  // namespace talvenik
