// The one reader of whole numbers typed by the user or read from a file;
// each field says what it accepts.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace talvenik {

struct IntRules {
  std::int64_t min;
  std::int64_t max;
  std::string_view blanks = {};                         // skipped before the number, and after it
  std::optional<std::int64_t> blank_as = std::nullopt;  // a text of blanks only; none: no number
  bool plus_sign = false;         // "+" may stand before the digits, as "-" always may
  bool rest_after_blank = false;  // a blank after the digits ends the field: the rest is not read
};

// An optional sign and one or more digits, in [min, max]; nullopt when the
// text is no such number.
std::optional<std::int64_t> parse_int(std::string_view text, const IntRules& rules);

}  // namespace talvenik
