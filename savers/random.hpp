// The generator every program shares: a linear congruential state of 32 bits
// whose bits 16 to 30 give the draw.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace talvenik {

class Random {
 public:
  // Uniform in [0, 1): a multiple of 1/32768.
  float draw() { return draw_of(draw_k()); }
  // The same draw as the whole number k, 0 to 32767: draw() is k / 32768.
  int draw_k() {
    state_ = state_ * 214013u + 2531011u;
    return static_cast<int>((state_ >> 16) & 0x7FFFu);
  }
  static constexpr float draw_of(int k) { return static_cast<float>(k) / 32768.0f; }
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

// A rule of one draw whose value only goes up as the draw grows, held as the
// draws k at which it goes up by one. The walkers compare whole numbers for
// every draw instead of converting it to floating point and back, which sat
// on the way to every write.
template <std::size_t N>
struct DrawThresholds {
  int lowest = 0;              // the value for k = 0
  std::array<int, N> up_at{};  // ascending; 32768 for a step never taken

  // Unrolled, so that each comparison is with a constant.
  constexpr int of(int k) const {
    return [&]<std::size_t... i>(std::index_sequence<i...>) {
      return lowest + ((k >= up_at[i]) + ...);
    }
    (std::make_index_sequence<N>{});
  }
};

// Found at compile time from the rule's own formula, and checked against it
// for every draw: a rule that is not of this shape does not compile.
template <std::size_t N, typename Rule>
consteval DrawThresholds<N> thresholds_of(Rule rule) {
  DrawThresholds<N> thresholds;
  thresholds.lowest = rule(Random::draw_of(0));
  thresholds.up_at.fill(32768);
  int value = thresholds.lowest;
  std::size_t count = 0;
  for (int k = 1; k < 32768; ++k) {
    for (int wanted = rule(Random::draw_of(k)); value < wanted; ++value) {
      if (count == N) throw "more steps than thresholds";
      thresholds.up_at[count++] = k;
    }
  }
  for (int k = 0; k < 32768; ++k)
    if (thresholds.of(k) != rule(Random::draw_of(k))) throw "not a rule that only goes up";
  return thresholds;
}

}  // namespace talvenik
