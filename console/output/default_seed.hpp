// The seed of a walk that is given none: an empty answer or 0 at the seed
// prompt, and the clock seed's when the time of day does not read back as
// a number.
#pragma once

#include <cstdint>

namespace talvenik {

constexpr std::int32_t default_seed = 94114;

}  // namespace talvenik
