/*
 * Holds a random generator to known sequences, and the conversions int_of and nint_of to known
 * values. Seeding sets the state and each draw moves it on. The expected numbers are that state's
 * bits as draws() reads them, so a case seeds first, then looks at state(), then draws.
 */
#include "savers/engine/random.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace talvenik {
namespace {

// Each draw times 32768: bits 16 to 30 of the state after it.
std::vector<int> draws(Random& random, int count) {
  std::vector<int> out;
  // Scaling by a power of two is exact in a double, so the cast drops nothing: a draw of 41/32768
  // comes back as 41.
  for (int i = 0; i < count; ++i) out.push_back(static_cast<int>(random.draw() * 32768));
  return out;
}

struct SeedCase {
  const char* name;
  std::function<void(Random&)> seed;
  std::uint32_t state;
  std::vector<int> first_draws;
};

TEST(Random, SeedsGiveTheirSequences) {
  const std::vector<int> of_1 = {41, 18467, 6334, 26500, 19169};
  const std::vector<int> of_28578 = {27826, 8445, 18090, 14569, 30602};
  // In these cases the state is the low 16 bits of the seed: -1 gives 65535, and 94114 - 65536 =
  // 28578, so 94114 must repeat the sequence of 28578.
  const SeedCase cases[] = {
      {"seed 1", [](Random& r) { r.seed(1); }, 1, of_1},
      {"seed -1", [](Random& r) { r.seed(-1); }, 65535, {17440, 23604, 14611, 31702, 3417}},
      {"seed 0", [](Random& r) { r.seed(0); }, 0, {38, 7719, 21238, 2437, 8855}},
      {"28578", [](Random& r) { r.seed_with_low_bits(28578); }, 28578, of_28578},
      {"94114 by its low bits", [](Random& r) { r.seed_with_low_bits(94114); }, 28578, of_28578},
      {"-1 by its low bits",
       [](Random& r) { r.seed_with_low_bits(-1); },
       65535,
       {17440, 23604, 14611, 31702, 3417}},
      {"65537 by its low bits", [](Random& r) { r.seed_with_low_bits(65537); }, 1, of_1},
  };
  for (const SeedCase& c : cases) {
    Random random;
    random.draw();  // seeding must replace whatever state there was
    c.seed(random);
    // Checked before the draws, which move the state on.
    EXPECT_EQ(random.state(), c.state) << c.name;
    EXPECT_EQ(draws(random, 5), c.first_draws) << c.name;
  }
}

TEST(Random, NeverSeededDrawsTheSequenceOfSeed1) {
  Random never_seeded;
  Random seeded;
  seeded.seed(1);
  EXPECT_EQ(never_seeded.state(), 1u);
  EXPECT_EQ(draws(never_seeded, 1000), draws(seeded, 1000));
}

TEST(Random, DrawsAreMultiplesOf1Over32768BelowOne) {
  Random random;
  random.seed(12345);
  // ASSERT ends the test at the first bad draw, which spares a long run of repeated failures.
  for (int i = 0; i < 200000; ++i) {
    double r = random.draw();
    double k = r * 32768;
    ASSERT_EQ(k, std::floor(k)) << r;
    ASSERT_GE(r, 0.0);
    ASSERT_LT(r, 1.0);
  }
}

TEST(Random, IntTruncatesAndNintRoundsHalvesAwayFromZero) {
  struct Case {
    double x;
    int int_value;
    int nint_value;
  };
  // 2.5 to 3 rules out rounding halves to even, which gives 2; -0.5 to -1 rules out floor(x +
  // 0.5), which gives 0.
  const Case cases[] = {
      {0.0, 0, 0},    {0.5, 0, 1},  {-0.5, 0, -1},  {1.5, 1, 2}, {-1.5, -1, -2},  {2.5, 2, 3},
      {-2.5, -2, -3}, {2.49, 2, 2}, {-2.7, -2, -3}, {2.7, 2, 3}, {79.99, 79, 80}, {-0.49, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(int_of(c.x), c.int_value) << c.x;
    EXPECT_EQ(nint_of(c.x), c.nint_value) << c.x;
  }
}

}  // namespace
}  // namespace talvenik
