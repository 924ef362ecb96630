#include "talvenik/color_menu.hpp"

#include <array>
#include <string>

#include "talvenik/color_scheme.hpp"
#include "talvenik/output.hpp"
#include "talvenik/read_answer.hpp"
#include "talvenik/screen_state.hpp"

namespace talvenik {

namespace {

constexpr std::string_view menu_heading =
    "     SCREEN COLORS: CODE  NAME    TEXT    SCREEN  TYPING";
constexpr std::string_view menu_note =
    "                                * = Not recommended for monochrome monitors";
constexpr int menu_row_indent = 22;

void write_menu() {
  const std::span<const ColorScheme> schemes = color_schemes();
  std::array<std::string, 8> rows;
  std::array<std::string_view, 3 + rows.size()> records{"", menu_heading};
  for (std::size_t i = 0; i < rows.size() && i < schemes.size(); ++i) {
    rows[i] = std::string(menu_row_indent, ' ') + std::string(schemes[i].menu_row);
    records[2 + i] = rows[i];
  }
  records.back() = menu_note;
  console_write(records, Stay::no);
}

}  // namespace

void screen_colors(char mode) {
  set_default_colors();
  if (mode != ' ') {
    load_saved_scheme(mode);
    return;
  }
  write_menu();
  // A "~" at the menu's question opens the menu once more; once that one is
  // answered, the question of the one before is asked again. Counted, not
  // nested, so that no number of "~" can exhaust the stack.
  for (int menus_open = 1; menus_open > 0;) {
    char code = ' ';
    if (read_answer_or_tilde("Screen color code", std::span<char>(&code, 1))) {
      ++menus_open;
      set_default_colors();
      write_menu();
    } else {
      apply_scheme(code);
      --menus_open;
    }
  }
}

}  // namespace talvenik
