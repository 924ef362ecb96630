/*
 * Feeds escape sequences and text to a ScreenModel, has screen_svg draw the result, and searches
 * the SVG for exact elements. The expected strings therefore fix the cell size, the palette, the
 * way neighbouring cells are grouped and the escaping, and a change to any of these in the drawing
 * has to be made here too.
 */
#include "screen_svg.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace talvenik::pictures {
namespace {

const std::string esc = "\x1b";

struct SvgCase {
  const char* name;
  std::string bytes;  // UTF-8, as the savers write
  std::vector<std::string> present;
  std::vector<std::string> absent;
};

// GoogleTest finds this by the argument's namespace and prints the case's name in place of the
// struct's raw bytes.
void PrintTo(const SvgCase& c, std::ostream* os) {
  *os << c.name;
}

class ScreenSvgCases : public testing::TestWithParam<SvgCase> {};

TEST_P(ScreenSvgCases, DrawsTheCells) {
  const SvgCase& c = GetParam();
  test::ScreenModel screen;
  screen.feed(c.bytes, true);
  const std::string svg = screen_svg(screen, "picture");
  // Each piece is searched for separately, so neither the order of the elements nor other elements
  // between them matter.
  for (const std::string& piece : c.present) EXPECT_NE(svg.find(piece), std::string::npos) << piece;
  for (const std::string& piece : c.absent) EXPECT_EQ(svg.find(piece), std::string::npos) << piece;
}

// Cells are 9 wide and 18 high, and a baseline lies 14 below its cell's top. Row 3, column 2 thus
// gives x = 1 * 9 = 9, y = 2 * 18 = 36 and a baseline of 50. In the reverse case bold brightens
// the cyan foreground before the swap, so the background is #55ffff and the letter a plain
// #aa0000.
INSTANTIATE_TEST_SUITE_P(
    Screens, ScreenSvgCases,
    testing::Values(
        SvgCase{"BoldIsBrightAndRunsShareAnElement",
                esc + "[0;1;31m" + esc + "[1;1HAB" + esc + "[0;32mC",
                {R"(<text x="0 9" y="14" fill="#ff5555">AB</text>)",
                 R"(<text x="18" y="14" fill="#00aa00">C</text>)"},
                {"<rect x="}},
        SvgCase{"BackgroundsAreRunsOfCells",
                esc + "[3;2H" + esc + "[0;33;44mxy" + esc + "[0;30;47m z",
                {R"(<rect x="9" y="36" width="18" height="18" fill="#0000aa"/>)",
                 R"(<rect x="27" y="36" width="18" height="18" fill="#aaaaaa"/>)",
                 R"(<text x="9 18" y="50" fill="#aa5500">xy</text>)",
                 R"(<text x="36" y="50" fill="#000000">z</text>)"},
                {}},
        SvgCase{"ReverseSwapsTheColours",
                esc + "[25;80H" + esc + "[0;1;36;41;7mR",
                {R"(<rect x="711" y="432" width="9" height="18" fill="#55ffff"/>)",
                 R"(<text x="711" y="446" fill="#aa0000">R</text>)"},
                {}},
        SvgCase{"ThemesColoursOf256And24BitsAndTheBrightOnes",
                esc + "[1;1H" + esc + "[0;38;2;255;135;0;48;5;17mab" + esc + "[0;92;104mc" + esc +
                    "[38;5;244;49md",
                {R"(<rect x="0" y="0" width="18" height="18" fill="#00005f"/>)",
                 R"(<text x="0 9" y="14" fill="#ff8700">ab</text>)",
                 R"(<rect x="18" y="0" width="9" height="18" fill="#5555ff"/>)",
                 R"(<text x="18" y="14" fill="#55ff55">c</text>)",
                 R"(<text x="27" y="14" fill="#808080">d</text>)"},
                {}},
        SvgCase{"ConcealedTextIsNotDrawn", esc + "[0;8;37mhidden", {}, {"hidden", "<text"}},
        SvgCase{"GlyphsAreUnicodeTextAndEscaped",
                esc + "[1;1H" + esc + "[0;37m\xe2\x95\x94\xe2\x96\x91<&>",
                {R"(<text x="0 9 18 27 36" y="14" fill="#aaaaaa">╔░&lt;&amp;&gt;</text>)"},
                {}}));

TEST(ScreenSvg, IsTheWholeScreenOnBlackWithItsTitle) {
  const std::string svg = screen_svg(test::ScreenModel{}, "saver1 --seed 1 & more");
  // 80 columns of 9 and 25 rows of 18 make the 720 by 450 of a default model.
  EXPECT_TRUE(
      svg.starts_with(R"(<svg xmlns="http://www.w3.org/2000/svg" width="720" height="450")"));
  EXPECT_NE(svg.find("<title>saver1 --seed 1 &amp; more</title>"), std::string::npos);
  EXPECT_NE(svg.find(R"(<rect width="100%" height="100%" fill="#000000"/>)"), std::string::npos);
  EXPECT_TRUE(svg.ends_with("</svg>\n"));
}

}  // namespace
}  // namespace talvenik::pictures
