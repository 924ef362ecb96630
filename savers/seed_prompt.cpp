#include "savers/seed_prompt.hpp"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "console/output/default_seed.hpp"
#include "console/output/escape_sequences.hpp"
#include "console/output/keyboard.hpp"
#include "console/output/parse_int.hpp"
#include "console/output/sys.hpp"
#include "talvenik/output.hpp"
#include "talvenik/terminal.hpp"

namespace talvenik {

namespace {

constexpr std::size_t seed_field_length = 12;

// The block (banner lines, then the title line) from row 1, column 1, and
// the prompt on the line after it, left open for the typing.
void show_start_up_screen(Console& out, char title_number,
                          std::span<const std::string_view> banner_lines) {
  std::string title = "Screen saver ";
  title += title_number;
  title += std::string(18, ' ');
  title += "(Remember: Ctrl-C to exit!)";

  std::vector<std::string_view> block(banner_lines.begin(), banner_lines.end());
  block.push_back(title);

  std::vector<std::string> records;
  records.push_back(make_record(carriage::new_line,
                                escape::sgr("0;1;32;40") + std::string(escape::clear_screen) +
                                    std::string(escape::cursor_home) + std::string(block.front())));
  for (std::size_t i = 1; i < block.size(); ++i)
    records.push_back(make_record(carriage::new_line, block[i]));
  records.push_back(make_record(carriage::new_line, "Enter a large number => "));

  std::vector<std::string_view> views(records.begin(), records.end());
  out.write(views, Stay::open);
}

// Ends the run with a message, the prompt's line closed first.
[[noreturn]] void give_up(Console& out, std::string_view what) {
  out.close();
  fatal(what);
}

}  // namespace

std::optional<std::int32_t> parse_seed_field(std::string_view line) {
  // Blanks around the number, and all blanks reads as 0.
  constexpr IntRules seed_field{.min = std::numeric_limits<std::int32_t>::min(),
                                .max = std::numeric_limits<std::int32_t>::max(),
                                .blanks = " ",
                                .blank_as = 0,
                                .plus_sign = true};
  const std::optional<std::int64_t> number =
      parse_int(line.substr(0, std::min(line.size(), seed_field_length)), seed_field);
  if (!number) return std::nullopt;
  return static_cast<std::int32_t>(*number);
}

std::int32_t seed_as_answered(Random& random, std::int32_t number) {
  if (number == 0) number = default_seed;
  random.seed_with_low_bits(number);
  return number;
}

std::optional<std::int32_t> seed_prompt(Console& out, Random& random, char title_number,
                                        std::span<const std::string_view> banner_lines,
                                        std::optional<std::int32_t> given) {
  std::int32_t number;
  for (;;) {
    show_start_up_screen(out, title_number, banner_lines);
    if (given) {
      out.before_read();  // as for a typed line, so the bytes are the same
      number = *given;
      break;
    }
    KeyboardLine line;
    // A stop takes the alternate screen away: after it, the prompt again.
    int status = keyboard_read_line(out, line, AfterStop::redraw);
    if (status == keyboard_resumed) continue;
    if (status > 0 && ending_signal()) return std::nullopt;
    if (status > 0) give_up(out, "cannot read the seed from standard input");
    // On a terminal the user can type again after Ctrl-D; elsewhere the end
    // is final and asking again would redraw for ever.
    if (status < 0 && !terminal_input_is_tty()) give_up(out, "end of input at the seed prompt");
    if (status < 0) continue;
    if (std::optional<std::int32_t> parsed = parse_seed_field(line.text)) {
      number = *parsed;
      break;
    }
  }
  return seed_as_answered(random, number);
}

}  // namespace talvenik
