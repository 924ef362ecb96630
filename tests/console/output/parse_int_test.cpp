/*
 * Checks parse_int with a table that pairs a text with one of four rule sets and the expected
 * value, or nullopt where the text must be refused. The sets differ in range, accepted blanks,
 * plus sign and what may follow the number.
 */
#include "console/output/parse_int.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

namespace talvenik {
namespace {

constexpr IntRules plain{.min = -100, .max = 100};
// blank_as is the result for an empty or all-blank text; without it, as in `line_start`, such a
// text is refused.
constexpr IntRules field{.min = -100, .max = 100, .blanks = " ", .blank_as = 0, .plus_sign = true};
// Once a blank ends the number the rest is ignored: "\t 7\tthe rest" gives 7, but "7x" is refused.
constexpr IntRules line_start{
    .min = -100, .max = 100, .blanks = " \t", .plus_sign = true, .rest_after_blank = true};
// With the full 64-bit range, one past either end must be caught as overflow while parsing.
constexpr IntRules wide{.min = std::numeric_limits<std::int64_t>::min(),
                        .max = std::numeric_limits<std::int64_t>::max()};

struct Case {
  std::string_view text;
  const IntRules* rules;
  std::optional<std::int64_t> value;
};

TEST(ParseIntTest, EachFieldAcceptsWhatItsRulesSay) {
  const Case cases[] = {
      {"42", &plain, 42},
      {"-42", &plain, -42},
      {"+42", &plain, std::nullopt},
      {" 42", &plain, std::nullopt},
      {"42 ", &plain, std::nullopt},
      {"", &plain, std::nullopt},
      {"-", &plain, std::nullopt},
      {"4x", &plain, std::nullopt},
      {"101", &plain, std::nullopt},
      {"-101", &plain, std::nullopt},
      {"  +7  ", &field, 7},
      {"    ", &field, 0},
      {"", &field, 0},
      {"7 7", &field, std::nullopt},
      {"- 7", &field, std::nullopt},
      {"\t7", &field, std::nullopt},
      {"\t 7\tthe rest", &line_start, 7},
      {"7x", &line_start, std::nullopt},
      {"   ", &line_start, std::nullopt},
      {"99999999999999999999999", &line_start, std::nullopt},
      {"9223372036854775807", &wide, std::numeric_limits<std::int64_t>::max()},
      {"-9223372036854775808", &wide, std::numeric_limits<std::int64_t>::min()},
      {"9223372036854775808", &wide, std::nullopt},
      {"-9223372036854775809", &wide, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(parse_int(c.text, *c.rules), c.value) << '"' << c.text << '"';
}

}  // namespace
}  // namespace talvenik
