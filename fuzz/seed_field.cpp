// The seed prompt's reading of a typed line.
//
// Invariant: a line gives a number exactly when its first 12 characters,
// with the blanks around them put aside, are nothing (the number 0) or an
// optional sign and decimal digits whose value fits 32 bits; the number is
// then the one strtol reads. Anything else gives none, so the prompt asks
// again.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.hpp"
#include "savers/seed_prompt.hpp"

namespace {

using talvenik::fuzz::require;

constexpr std::size_t field_length = 12;

std::optional<std::int32_t> strtol_reading(std::string_view line) {
  std::string_view field = line.substr(0, std::min(line.size(), field_length));
  const std::size_t first = field.find_first_not_of(' ');
  if (first == std::string_view::npos) return 0;
  field = field.substr(first, field.find_last_not_of(' ') + 1 - first);

  // strtol itself would skip other white space and stop at the first
  // character that is not a digit: the field must be nothing but the number.
  const std::size_t digits_from = field[0] == '+' || field[0] == '-' ? 1 : 0;
  if (field.size() == digits_from) return std::nullopt;
  if (!std::all_of(field.begin() + digits_from, field.end(),
                   [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;

  const std::string text(field);
  errno = 0;
  const long value = std::strtol(text.c_str(), nullptr, 10);
  require(errno == 0, "12 characters never overflow a long");
  if (value < std::numeric_limits<std::int32_t>::min() ||
      value > std::numeric_limits<std::int32_t>::max())
    return std::nullopt;
  return static_cast<std::int32_t>(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  require(talvenik::parse_seed_field(line) == strtol_reading(line),
          "the seed field reads as strtol does");
  return 0;
}
