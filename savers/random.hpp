// The generator every program shares: a linear congruential state of 32 bits
// whose bits 16 to 30 give the draw.
#pragma once

#include <cstdint>

namespace talvenik {

class Random {
 public:
  // Uniform in [0, 1): a multiple of 1/32768.
  float draw();
  // The state becomes the 16-bit pattern of `seed`.
  void seed(std::int16_t seed);
  // Seeds with the low 16 bits of a 32-bit number, taken as signed.
  void seed_with_low_bits(std::int32_t number);
  std::uint32_t state() const { return state_; }

 private:
  std::uint32_t state_ = 1;
};

// Truncation toward zero, and nearest with halves away from zero.
int int_of(double x);
int nint_of(double x);

}  // namespace talvenik
