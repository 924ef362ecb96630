#include "front/screen_shadow.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "saver_picture.hpp"

namespace talvenik {
namespace {

using test::ScreenModel;

std::string follow(ScreenShadow& shadow, std::string_view bytes, const CellArea& covered = {}) {
  std::string out(bytes.size(), '\0');
  out.resize(shadow.follow(bytes, out.data(), covered, {}));
  return out;
}

// What the shadow keeps of a cell, in the screen model's terms (the
// terminal's own colours as its 37 and 40).
std::string kept(const ScreenShadow& shadow, int row, int col) {
  const ShadowCell& cell = shadow.at(row, col);
  auto color = [](int color, int base) {
    return color == CellLook::own_color ? base + 7 * (base == 30) : base + color;
  };
  return std::string(1, cell.glyph) + " " + std::to_string(color(cell.look.foreground, 30)) + "/" +
         std::to_string(color(cell.look.background, 40)) + (cell.look.bold ? " bold" : "") +
         (cell.look.reverse ? " reverse" : "");
}

// Each saver's picture, through the shadow as the terminal takes it: every
// cell kept is the cell the terminal shows, glyph, colours and attributes.
TEST(ScreenShadow, KeepsWhatTheTerminalShows) {
  const Geometry geometry = {25, 80};
  for (const SaverProgram& saver : saver_programs) {
    SCOPED_TRACE(std::string(saver.name));
    auto owned = std::make_unique<ScreenShadow>();  // too large for the stack
    ScreenShadow& shadow = *owned;
    ScreenModel screen = test::front_terminal(geometry);
    // Cut into pieces of any size: a sequence may end in the next.
    std::string all;
    for (const std::string& piece : test::saver_picture(saver, 3000, geometry)) all += piece;
    for (std::size_t at = 0; at < all.size(); at += 7) {
      const std::string_view piece = std::string_view(all).substr(at, 7);
      EXPECT_EQ(follow(shadow, piece), piece);
      screen.feed(piece);
    }
    for (int row = 1; row <= geometry.rows; ++row)
      for (int col = 1; col <= geometry.cols; ++col)
        ASSERT_EQ(kept(shadow, row, col), test::cell_text(screen, row, col))
            << "row " << row << ", column " << col;
  }
}

TEST(ScreenShadow, LeavesOutTheGlyphsOfACoveredAreaAndKeepsThem) {
  auto owned = std::make_unique<ScreenShadow>();
  ScreenShadow& shadow = *owned;
  const CellArea covered = {2, 3, 1, 2};
  EXPECT_EQ(follow(shadow, "\x1b[0;1;32;40m\x1b[02;02Habcd\x1b[03;03He", covered),
            "\x1b[0;1;32;40m\x1b[02;02Had\x1b[03;03He");
  EXPECT_EQ(shadow.at(2, 3).glyph, 'b');
  EXPECT_EQ(shadow.at(2, 4).glyph, 'c');
  EXPECT_EQ(shadow.at(2, 4).look,
            (CellLook{.foreground = 2, .background = 0, .bold = true, .reverse = false}));
}

TEST(ScreenShadow, SaysWhenTheScreenWasCleared) {
  auto owned = std::make_unique<ScreenShadow>();
  ScreenShadow& shadow = *owned;
  follow(shadow, "\x1b[01;01Hx\x1b[43m\x1b[2");
  EXPECT_FALSE(shadow.take_cleared());
  follow(shadow, "J");
  EXPECT_TRUE(shadow.take_cleared());
  EXPECT_FALSE(shadow.take_cleared());
  EXPECT_EQ(shadow.at(1, 1).glyph, ' ');
  EXPECT_EQ(shadow.at(1, 1).look.background, 3);
}

}  // namespace
}  // namespace talvenik
