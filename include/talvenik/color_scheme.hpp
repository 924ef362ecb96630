// The seven colour schemes, the no-colour setting and their configuration
// file "C:\QRB.INI" (else "QRB.INI" in the current folder).
#pragma once

#include <span>
#include <string_view>

namespace talvenik {

// One row of the colour menu.
struct ColorScheme {
  std::string_view codes;       // the answers that choose it
  std::string_view menu_row;    // as the menu shows it, from its code on
  std::string_view text_sgr;    // "[0;37;44m"; empty: the no-colour setting
  std::string_view typing_sgr;  // the same for the typing
};

// In the order of the colour menu: S, D, F, C, M, O, T, then X (also "I" and blank).
std::span<const ColorScheme> color_schemes();

// The unit the configuration file is read and written through, and only
// while one of these two routines runs.
constexpr int config_unit = 97;

// Sets the colours for `code`, clears the screen in them and, unless `code`
// is "|", saves them. "/" ends the program; an unknown code keeps the colours.
void apply_scheme(char code);
// Applies the saved colours, or `apply_scheme(mode)` when there is no file.
void load_saved_scheme(char mode);

}  // namespace talvenik
