#include "console/output/parse_int.hpp"

#include <cstdint>

namespace talvenik {

namespace {

// Larger than any int64 magnitude but one: digits beyond it are out of range.
constexpr std::uint64_t magnitude_limit = std::uint64_t{1} << 63;

}  // namespace

std::optional<std::int64_t> parse_int(std::string_view text, const IntRules& rules) {
  std::size_t at = text.find_first_not_of(rules.blanks);
  if (at == std::string_view::npos) return rules.blank_as;
  const bool negative = text[at] == '-';
  if (negative || (rules.plus_sign && text[at] == '+')) ++at;

  const std::size_t first_digit = at;
  std::uint64_t magnitude = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    const auto digit = static_cast<std::uint64_t>(text[at] - '0');
    if (magnitude > (magnitude_limit - digit) / 10) return std::nullopt;
    magnitude = magnitude * 10 + digit;
  }
  if (at == first_digit) return std::nullopt;

  const std::string_view rest = text.substr(at);
  if (rules.rest_after_blank) {
    if (!rest.empty() && rules.blanks.find(rest.front()) == std::string_view::npos)
      return std::nullopt;
  } else if (rest.find_first_not_of(rules.blanks) != std::string_view::npos) {
    return std::nullopt;
  }

  if (!negative && magnitude > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
  // Negated in unsigned arithmetic, so that the least int64 needs no case.
  const auto value = static_cast<std::int64_t>(negative ? 0 - magnitude : magnitude);
  if (value < rules.min || value > rules.max) return std::nullopt;
  return value;
}

}  // namespace talvenik
