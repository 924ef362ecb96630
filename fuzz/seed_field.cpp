// The seed prompt's reading of a typed line.
//
// Invariants:
// - a line gives a number exactly when its first 12 characters, with the
//   blanks around them put aside, are nothing (the number 0) or an optional
//   sign and decimal digits whose value fits 32 bits; the number is then
//   the one strtol reads, and anything else gives none;
// - typed at the prompt, such a line ends it with the number (default_seed for 0)
//   and the generator seeded with its low 16 bits; any other line shows the
//   start-up screen again and reads the next line, and nothing more.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "console/output/cp437.hpp"
#include "console/output/default_seed.hpp"
#include "fuzz/fuzz_support.hpp"
#include "savers/engine/random.hpp"
#include "savers/seed_prompt.hpp"
#include "talvenik/terminal.hpp"

namespace {

using talvenik::fuzz::require;

constexpr std::size_t field_length = 12;
constexpr std::size_t max_typed = 1000;
constexpr std::string_view prompt = "Enter a large number => ";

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

std::size_t occurrences(std::string_view text, std::string_view piece) {
  std::size_t count = 0;
  for (std::size_t at = text.find(piece); at != std::string_view::npos;
       at = text.find(piece, at + 1))
    ++count;
  return count;
}

// The line typed at the prompt, and a "0" after it for the prompt that asks again.
void check_prompt(std::string_view typed) {
  std::string line(typed);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  const std::optional<std::int32_t> number = strtol_reading(talvenik::utf8_to_cp437(line));

  talvenik::Random random;
  std::int32_t seed;
  std::string screen;
  {
    talvenik::fuzz::CapturedOutput output;
    talvenik::fuzz::type_line(typed);
    talvenik::fuzz::type_line("0");
    seed = talvenik::seed_prompt(talvenik::console(), random, '1', {}).value();  // no signal comes
    screen = output.bytes();
  }
  const std::int32_t expected = number && *number != 0 ? *number : talvenik::default_seed;
  require(seed == expected, "the prompt ends with the number typed, default_seed for 0");
  require(random.state() == static_cast<std::uint16_t>(seed),
          "the generator is seeded with the low 16 bits");
  require(occurrences(screen, prompt) == (number ? 1u : 2u),
          "a line that is no number asks once more");
  require(talvenik::fuzz::untyped_rest() == (number ? "0\n" : ""),
          "the prompt reads no line more than it needs");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  talvenik::terminal_init(talvenik::Encoding::utf8);
  talvenik::fuzz::keyboard_from_pipe();
  return 0;
}

// The input is the typed line; its bytes as they stand are the field's
// text, and up to the first line end they are typed at the prompt.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  require(talvenik::parse_seed_field(bytes) == strtol_reading(bytes),
          "the seed field reads as strtol does");
  check_prompt(bytes.substr(0, std::min(bytes.find('\n'), max_typed)));
  return 0;
}
