#include "savers/themes.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace talvenik {
namespace {

// The default draws the savers' own bytes; every other theme changes some
// colour, under a name that a shell completes as one word.
TEST(Themes, TheFirstIsTheSaversOwnAndTheRestDiffer) {
  EXPECT_EQ(themes[0].palette, identity_palette());
  for (std::size_t i = 0; i < std::size(themes); ++i) {
    const Theme& theme = themes[i];
    EXPECT_EQ(find_theme(theme.name), &theme);
    for (char c : theme.name)
      EXPECT_TRUE(std::islower(static_cast<unsigned char>(c))) << theme.name;
    EXPECT_FALSE(theme.summary.empty()) << theme.name;
    if (i == 0) continue;
    EXPECT_NE(theme.palette, identity_palette()) << theme.name;
  }
  EXPECT_EQ(find_theme("sepia"), nullptr);
  EXPECT_EQ(find_theme(""), nullptr);
}

// On a terminal of 16 colours no glyph is drawn in the colour of the
// background the savers clear to, which would hide it.
TEST(Themes, OnSixteenColoursTheGlyphsShowOnTheBackground) {
  for (const Theme& theme : themes) {
    const int background = theme.palette.background[0].basic;
    for (int color = 1; color < 8; ++color)
      EXPECT_NE(theme.palette.foreground[color].basic, background)
          << theme.name << ", colour " << color;
  }
}

}  // namespace
}  // namespace talvenik
