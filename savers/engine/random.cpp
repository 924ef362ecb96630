/*
 * Replaces the generator's state with a seed's low 16 bits; -1 and 65535 start the same sequence.
 */
#include "savers/engine/random.hpp"

namespace talvenik {

void Random::seed(std::int16_t seed) {
  state_ = static_cast<std::uint16_t>(seed);
}

void Random::seed_with_low_bits(std::int32_t number) {
  seed(static_cast<std::int16_t>(static_cast<std::uint16_t>(number)));
}

}  // namespace talvenik
