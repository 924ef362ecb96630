// Draws what an 80x25 screen model shows as an SVG picture: each cell's
// background, and its glyph as Unicode text in a monospace font, in the
// eight ANSI colours of a VGA text screen (bright for bold text), or in
// the colour of 256 or 24 bits a theme gave it.
#pragma once

#include <string>
#include <string_view>

#include "tools/screen_model/screen_model.hpp"

namespace talvenik::pictures {

inline constexpr int cell_width = 9;
inline constexpr int cell_height = 18;

// The colour of ANSI colour `code` (30-37 or 40-47; 90-97 and 100-107 the
// bright ones) as "#rrggbb".
std::string_view color_of(int code, bool bright);

std::string screen_svg(const test::ScreenModel& screen, std::string_view title);

}  // namespace talvenik::pictures
