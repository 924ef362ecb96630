/*
 * Builds a heading, a rule or blank lines as records and writes them in one console call. Two
 * option characters choose placement, spacing and clearing, a missing one counting as blank.
 * Colours and the rule pattern come from screen_state.
 */
#include "talvenik/heading.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "console/output/escape_sequences.hpp"
#include "talvenik/fixed_text.hpp"
#include "talvenik/output.hpp"
#include "talvenik/screen_state.hpp"
#include "talvenik/text.hpp"

namespace talvenik {

namespace {

constexpr auto clearing_screen = escape::join({escape::clear_screen, escape::cursor_home});
constexpr std::string_view clear_screen = clearing_screen.view();
constexpr std::string_view empty_line = " ";
constexpr int rule_repeats = 39;

}  // namespace

void write_heading(std::string_view text, std::string_view options) {
  const char option1 = options.size() > 0 ? options[0] : ' ';
  const char option2 = options.size() > 1 ? options[1] : ' ';
  auto given = [&](char letter) { return option1 == letter || option2 == letter; };

  // A copy, since trimmed_length writes to its argument: a trailing Ctrl-Z becomes a blank.
  std::string heading(text);
  const int last = trimmed_length(heading);
  int first = 0;
  for (int i = 1; i <= last && first == 0; ++i)
    if (heading[i - 1] != ' ') first = i;
  const std::string_view visible =
      last == 0 ? std::string_view()
                : std::string_view(heading).substr(first - 1, last - first + 1);

  // Blanks in front of the heading, the first of them its carriage control.
  const int room = first - last + 79;
  // For "ABCDE" room is 75, so the margin is 75 with R and 37 centred; the minimum of 1 keeps the
  // control blank before overlong text.
  const int margin = std::max(given('R') ? room : given('L') ? 1 : room / 2, 1);

  std::vector<std::string> records;
  if (given('B')) {
    if (color_enabled(screen_state.text_color))
      records.push_back(std::string(view_of(screen_state.text_color)) + std::string(clear_screen));
    else
      records.emplace_back(empty_line);
  }
  if (option1 == '|') records.emplace_back(empty_line);
  if (given('Z')) {
    std::string rule(" ");
    for (int i = 0; i < rule_repeats; ++i) rule += view_of(screen_state.rule_pattern);
    records.push_back(rule);
  } else if (given('D')) {
    // Spacing doubles the width, so half the growth goes left: a centred "ABCDE" gets 35 blanks,
    // not 37.
    const int spaced_margin = std::max(margin - (last - first) / 2, 1);
    std::string spaced(spaced_margin, ' ');
    for (char c : visible) spaced += {c, ' '};
    records.push_back(spaced);
  } else if (!visible.empty()) {
    records.push_back(std::string(margin, ' ') + std::string(visible));
  }
  if (option2 == '|') records.emplace_back(empty_line);

  // Taken only once records has stopped growing: a reallocation would leave the views dangling.
  std::vector<std::string_view> views(records.begin(), records.end());
  console_write(views, Stay::no);
}

}  // namespace talvenik
