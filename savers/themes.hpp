// The front door's colour themes, in one table: each row names a theme and
// gives the palette the savers' eight colours are drawn in (the terminal's
// edge rewrites them, console/output/color_map.hpp). --theme, --list-themes,
// the completions and the manual page's list are made from it.
#pragma once

#include <string_view>

#include "console/output/color_map.hpp"

namespace talvenik {

struct Theme {
  std::string_view name;
  std::string_view summary;  // for --list-themes and the manual page
  Palette palette;
};

namespace palettes {

// The colours of the 16 by name.
enum Basic {
  black,
  red,
  green,
  yellow,
  blue,
  magenta,
  cyan,
  white,
  grey,
  bright_red,
  bright_green,
  bright_yellow,
  bright_blue,
  bright_magenta,
  bright_cyan,
  bright_white,
};

constexpr PaletteColor shade(std::uint8_t r, std::uint8_t g, std::uint8_t b, Basic basic) {
  return rich_color({r, g, b}, basic);
}

// One hue in seven shades for the savers' seven colours (a colour change
// shows as a change of brightness), on black; saver3's coloured
// backgrounds in darker shades of the same hue.
constexpr Palette monochrome(std::array<PaletteColor, 7> light, std::array<PaletteColor, 7> dark) {
  Palette palette;
  palette.foreground[0] = palette.background[0] = basic_color(black);
  for (int i = 1; i < 8; ++i) {
    palette.foreground[i] = light[i - 1];
    palette.background[i] = dark[i - 1];
  }
  return palette;
}

inline constexpr Palette green_screen = monochrome(
    {shade(0, 175, 0, green), shade(0, 255, 0, bright_green), shade(95, 255, 95, bright_green),
     shade(0, 135, 0, green), shade(135, 255, 135, bright_green), shade(0, 215, 0, green),
     shade(175, 255, 175, bright_green)},
    {shade(0, 95, 0, green), shade(0, 135, 0, green), shade(0, 175, 0, green),
     shade(0, 55, 0, green), shade(0, 115, 0, green), shade(0, 155, 0, green),
     shade(0, 75, 0, green)});

inline constexpr Palette amber_screen =
    monochrome({shade(215, 135, 0, yellow), shade(255, 176, 0, bright_yellow),
                shade(255, 200, 95, bright_yellow), shade(175, 110, 0, yellow),
                shade(255, 215, 135, bright_yellow), shade(235, 155, 0, yellow),
                shade(255, 230, 175, bright_yellow)},
               {shade(135, 80, 0, yellow), shade(175, 110, 0, yellow), shade(215, 135, 0, yellow),
                shade(95, 55, 0, yellow), shade(155, 95, 0, yellow), shade(195, 120, 0, yellow),
                shade(115, 70, 0, yellow)});

inline constexpr Palette grey_screen = monochrome(
    {shade(178, 178, 178, white), shade(255, 255, 255, bright_white),
     shade(218, 218, 218, bright_white), shade(138, 138, 138, grey),
     shade(238, 238, 238, bright_white), shade(158, 158, 158, grey), shade(198, 198, 198, white)},
    {shade(78, 78, 78, grey), shade(98, 98, 98, grey), shade(118, 118, 118, grey),
     shade(58, 58, 58, grey), shade(88, 88, 88, grey), shade(108, 108, 108, grey),
     shade(68, 68, 68, grey)});

// The savers' own colours on a dark blue; their blue, which would be lost
// on it, brighter.
inline constexpr Palette midnight_screen = [] {
  Palette palette = identity_palette();
  palette.background[black] = shade(0, 0, 95, blue);
  palette.foreground[blue] = basic_color(bright_blue);
  return palette;
}();

// Soft colours on a near black, for terminals of 256 or more colours; on 16
// colours, the bright colour of each hue.
inline constexpr Palette pastel_screen = [] {
  const std::array<PaletteColor, 8> colors = {shade(48, 48, 64, grey),
                                              shade(255, 135, 135, bright_red),
                                              shade(135, 215, 135, bright_green),
                                              shade(255, 215, 135, bright_yellow),
                                              shade(135, 175, 255, bright_blue),
                                              shade(215, 135, 215, bright_magenta),
                                              shade(135, 215, 215, bright_cyan),
                                              shade(235, 235, 235, bright_white)};
  Palette palette;
  palette.foreground = palette.background = colors;
  palette.background[black] = shade(24, 24, 36, black);
  return palette;
}();

}  // namespace palettes

// The first is the default: the savers' own colours.
inline constexpr Theme themes[] = {
    {"classic", "The savers' own colours on black.", identity_palette()},
    {"green", "A green screen: seven shades of green on black.", palettes::green_screen},
    {"amber", "An amber screen: seven shades of amber on black.", palettes::amber_screen},
    {"grey", "Seven shades of grey on black.", palettes::grey_screen},
    {"midnight", "The savers' own colours on a dark blue.", palettes::midnight_screen},
    {"pastel",
     "Soft colours on a near black, in 256 or 24-bit colour where the terminal "
     "has them.",
     palettes::pastel_screen},
};

// The theme of that name, or null.
const Theme* find_theme(std::string_view name);

}  // namespace talvenik
