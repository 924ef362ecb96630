/*
 * Feeds byte strings to ColorMap and compares the escape sequences that come out, mostly through
 * mapped and test_palette. ColorMap holds back an unfinished sequence between calls, so cases
 * start from a new map, and a second call on the same map is there to check what is carried over.
 * The last two tests call nearest_256 and color_depth_of directly.
 */
#include "console/output/color_map.hpp"

#include <gtest/gtest.h>

#include <string>

namespace talvenik {
namespace {

// Sizes the buffer by ColorMap's stated bound, held bytes included, then cuts it to the length
// filter returns. Bytes still held back at the end are not in the result.
std::string mapped(ColorMap& map, std::string_view in) {
  std::string out(ColorMap::max_growth * (in.size() + ColorMap::max_held), '\0');
  out.resize(map.filter(out.data(), in));
  return out;
}

// Red drawn bright, green as an orange of 256 or 24-bit colour, the black
// background as blue; the rest as it is.
Palette test_palette() {
  // Foreground and background are looked up apart: index 3 differs only as a background, so 33
  // stays 33 while 43 becomes 103.
  Palette palette = identity_palette();
  palette.foreground[1] = basic_color(9);
  palette.foreground[2] = rich_color({255, 135, 0}, 3);
  palette.background[0] = basic_color(4);
  palette.background[3] = basic_color(11);
  return palette;
}

TEST(ColorMap, RewritesTheColoursAndKeepsTheRest) {
  const struct {
    std::string_view in, out;
  } cases[] = {
      {"\x1b[0;1;32;40m\x1b[2J", "\x1b[0;1;38;5;208;44m\x1b[2J"},
      {"\x1b[31m", "\x1b[91m"},
      {"\x1b[43m|", "\x1b[103m|"},
      {"\x1b[0;7;1;33;40m", "\x1b[0;7;1;33;44m"},
      {"\x1b[35m\x1b[46m", "\x1b[35m\x1b[46m"},
      {"\x1b[03;07H\xdb", "\x1b[03;07H\xdb"},  // a cursor position: no colour
      {"\x1b[?1049h\x1b[?25l", "\x1b[?1049h\x1b[?25l"},
      {"\x1b[m\x1b[0m", "\x1b[m\x1b[0m"},
      {"\x1b[;31;m", "\x1b[;91;m"},
      {"\x1b[38;5;31;41m", "\x1b[38;5;31;41m"},  // after 38, another form's numbers
      {"\x1b[131;310;3m", "\x1b[131;310;3m"},
      {"a\x1b"
       "Mb",
       "a\x1b"
       "Mb"},
      {"\x1b\x1b[31mx", "\x1b\x1b[91mx"},
  };
  for (const auto& c : cases) {
    ColorMap map(test_palette(), ColorDepth::palette256);
    EXPECT_EQ(mapped(map, c.in), c.out) << testing::PrintToString(std::string(c.in));
  }
}

// A console write may end inside a sequence when it fills the buffer.
TEST(ColorMap, ASequenceSplitBetweenWritesIsStillRewritten) {
  const std::string whole = "\x1b[0;7;1;32;40m\x1b[01;01H\xfa\x1b[43m/\x1b[31m";
  ColorMap once(test_palette(), ColorDepth::direct);
  const std::string expected = mapped(once, whole);
  EXPECT_EQ(expected, "\x1b[0;7;1;38;2;255;135;0;44m\x1b[01;01H\xfa\x1b[103m/\x1b[91m");
  // The cuts run from 0 to the full size, so an empty first or second write is tried as well. Both
  // halves go through one map, which must remember the part before the cut.
  for (std::size_t cut = 0; cut <= whole.size(); ++cut) {
    ColorMap map(test_palette(), ColorDepth::direct);
    std::string out = mapped(map, std::string_view(whole).substr(0, cut));
    out += mapped(map, std::string_view(whole).substr(cut));
    EXPECT_EQ(out, expected) << "cut at " << cut;
  }
}

TEST(ColorMap, ARichColourAtEachDepth) {
  const struct {
    ColorDepth depth;
    std::string_view out;
  } cases[] = {
      {ColorDepth::basic, "\x1b[33;44m"},
      {ColorDepth::palette256, "\x1b[38;5;208;44m"},
      {ColorDepth::direct, "\x1b[38;2;255;135;0;44m"},
  };
  for (const auto& c : cases) {
    ColorMap map(test_palette(), c.depth);
    EXPECT_EQ(mapped(map, "\x1b[32;40m"), c.out);
  }
}

// Another palette from the next byte on, and what was held goes through it.
TEST(ColorMap, APaletteChangedBetweenWrites) {
  ColorMap map(test_palette(), ColorDepth::basic);
  // The finished sequence comes out at once; the three bytes after it wait for their end.
  EXPECT_EQ(mapped(map, "\x1b[31m\x1b[3"), "\x1b[91m");
  EXPECT_TRUE(map.holding());
  map.use(identity_palette(), ColorDepth::basic);
  EXPECT_EQ(mapped(map, "1m\x1b[40m"), "\x1b[31m\x1b[40m");
  EXPECT_FALSE(map.holding());
}

// Once the run is too long to hold, the sequence is let through to its end, so even the 31 after
// the semicolon keeps its number.
TEST(ColorMap, AnOverlongParameterRunIsPassedOn) {
  ColorMap map(test_palette(), ColorDepth::basic);
  const std::string in = "\x1b[" + std::string(40, '1') + ";31m";
  EXPECT_EQ(mapped(map, in), in);
}

// The most a piece can grow: every parameter held a colour, each of the
// longest form, after what the call before held back.
TEST(ColorMap, GrowsNoMoreThanItSays) {
  // Two digits such as 31 become the sixteen characters 38;2;255;255;255.
  Palette longest;
  for (PaletteColor& color : longest.foreground) color = rich_color({255, 255, 255}, 15);
  for (PaletteColor& color : longest.background) color = rich_color({255, 255, 255}, 15);
  for (std::string_view in :
       {"\x1b[31;32;33;34;35m", "m", "1;32;33;34;35m", "\x1b[31m\x1b[41m\x1b[32m", "2;43m"}) {
    ColorMap map(longest, ColorDepth::direct);
    // This room, unlike the one in mapped, does not depend on the bound, so a result beyond the
    // bound can be measured.
    std::string room(1000, '\0');
    map.filter(room.data(), "\x1b[31;4");  // held back
    const std::size_t bound = ColorMap::max_growth * (in.size() + ColorMap::max_held);
    EXPECT_LE(map.filter(room.data(), in), bound) << testing::PrintToString(std::string(in));
  }
}

// The answers lie in the colour cube and the grey ramp, not in the first 16, which a terminal may
// redefine: {255, 135, 0} is 16 + 36 * 5 + 6 * 2 = 208, and {24, 24, 36} is nearest to the grey of
// 28, index 234.
TEST(ColorMap, TheNearestOfThe256) {
  const struct {
    Rgb rgb;
    int index;
  } cases[] = {
      {{255, 0, 0}, 196}, {{0, 0, 95}, 17},       {{255, 135, 0}, 208}, {{128, 128, 128}, 244},
      {{0, 0, 0}, 16},    {{255, 255, 255}, 231}, {{24, 24, 36}, 234},  {{100, 102, 98}, 241},
  };
  for (const auto& c : cases)
    EXPECT_EQ(nearest_256(c.rgb), c.index)
        << int(c.rgb.r) << "," << int(c.rgb.g) << "," << int(c.rgb.b);
}

// COLORTERM wins over a low colour count, but only with a value that is known: "yes" with 8
// colours stays basic.
TEST(ColorMap, TheDepthTheEnvironmentTellsOf) {
  const struct {
    const char* colorterm;
    int colors;
    bool rgb;
    ColorDepth depth;
  } cases[] = {
      {"truecolor", 8, false, ColorDepth::direct},    {"24bit", -1, false, ColorDepth::direct},
      {nullptr, 256, false, ColorDepth::palette256},  {"", 256, true, ColorDepth::direct},
      {nullptr, 16777216, false, ColorDepth::direct}, {nullptr, 88, false, ColorDepth::basic},
      {"yes", 8, false, ColorDepth::basic},           {nullptr, -2, false, ColorDepth::basic},
  };
  for (const auto& c : cases)
    EXPECT_EQ(color_depth_of(c.colorterm, c.colors, c.rgb), c.depth)
        << (c.colorterm ? c.colorterm : "(unset)") << " " << c.colors;
}

}  // namespace
}  // namespace talvenik
