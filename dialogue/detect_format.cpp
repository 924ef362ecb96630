#include "talvenik/detect_format.hpp"

#include <array>
#include <string_view>

#include "dialogue/exit_response.hpp"
#include "dialogue/format_lines.hpp"
#include "talvenik/file_control.hpp"
#include "talvenik/preview.hpp"
#include "talvenik/text.hpp"

namespace talvenik {

namespace {

constexpr int line_width = 80;
using Line = std::array<char, line_width>;

// Columns 9 to 64 of a fixed-width numeric line hold only these.
constexpr std::string_view numeric_chars = "0123456789 .+-\t,";
constexpr int numeric_first = 9;
constexpr int numeric_last = 64;

// A fixed-width layout: `piece` stands at columns first, first + step, ...
// (`count` of them); `everywhere` asks it at all of them, else at one.
struct ColumnRule {
  char code;
  int first;
  int step;
  int count;
  std::string_view piece;
  bool everywhere;
};

constexpr std::array<ColumnRule, 3> column_rules{{
    {'T', 5, 5, 13, " ", true},       // year, then twelve 5-column values
    {'M', 13, 6, 11, " ", true},      // 6-column values from column 13
    {'I', 11, 7, 10, "9990", false},  // 7-column fields from column 11
}};

constexpr bool inside_line(const ColumnRule& rule) {
  return rule.first + rule.step * (rule.count - 1) + static_cast<int>(rule.piece.size()) - 1 <=
         line_width;
}
static_assert(inside_line(column_rules[0]) && inside_line(column_rules[1]) &&
              inside_line(column_rules[2]));

constexpr std::string_view embr5_mark = "EMBR5 FORMAT";

void rewind_unit(int unit) {
  file_control(unit, {}, 0, ">R");
}

std::string_view piece_at(const Line& line, int column, std::size_t size) {
  return {line.data() + column - 1, size};
}

bool has_marker(Line& line) {
  if (line[0] == '|') return true;
  const int length = trimmed_length(line);
  if (length == 0) return false;
  const char last = line[length - 1];
  return last == '~' || last == '@';
}

bool is_numeric(const Line& line, int length) {
  if (length < numeric_last) return false;
  for (int column = numeric_first; column <= numeric_last; ++column) {
    if (numeric_chars.find(line[column - 1]) == std::string_view::npos) return false;
  }
  return true;
}

bool rule_holds(const ColumnRule& rule, const Line& line) {
  int found = 0;
  for (int i = 0; i < rule.count; ++i) {
    if (piece_at(line, rule.first + i * rule.step, rule.piece.size()) == rule.piece) ++found;
  }
  return rule.everywhere ? found == rule.count : found > 0;
}

}  // namespace

void detect_format(int unit, char& code) {
  Line line;

  rewind_unit(unit);
  for (int i = 0; i < marker_lines && read_data_line(unit, line); ++i) {
    if (has_marker(line)) {
      code = 'C';
      rewind_unit(unit);
      return;
    }
  }

  code = ' ';
  rewind_unit(unit);
  for (int i = 0; i < fixed_width_lines && read_data_line(unit, line); ++i) {
    if (is_numeric(line, trimmed_length(line))) {
      for (const ColumnRule& rule : column_rules) {
        if (rule_holds(rule, line)) {
          code = rule.code;
          rewind_unit(unit);
          return;
        }
      }
    }
    // The sibling program's format is refused: the work cannot be done here.
    if (piece_at(line, 1, embr5_mark.size()) == embr5_mark)
      closing_message("File is EMBR5 FORMAT", 1);
  }
  rewind_unit(unit);
}

}  // namespace talvenik
