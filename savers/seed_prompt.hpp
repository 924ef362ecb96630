#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "savers/engine/random.hpp"
#include "talvenik/output.hpp"

namespace talvenik {

// The start-up screen with its title and "a large number" prompt, drawn
// into `out` and asked until a whole number is read; 0 becomes default_seed. Seeds
// `random` with the number's low 16 bits and returns the number. With
// `given` (--seed), the number is used as if typed and the keyboard is not
// read. nullopt when an ending signal cut the read short (the caller ends
// the program by it).
std::optional<std::int32_t> seed_prompt(Console& out, Random& random, char title_number,
                                        std::span<const std::string_view> banner_lines,
                                        std::optional<std::int32_t> given = std::nullopt);

// Seeds `random` with `number` as the prompt does with an answer (0 becomes
// default_seed); returns the number used.
std::int32_t seed_as_answered(Random& random, std::int32_t number);

// The seed answer's reading of a line: its first 12 characters, blanks
// around an optional sign and digits; all blank gives 0. nullopt when the
// field is not a whole number.
std::optional<std::int32_t> parse_seed_field(std::string_view line);

}  // namespace talvenik
