#include "front/front_screen.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "saver_picture.hpp"
#include "support/captured_console.hpp"

namespace talvenik {
namespace {

using test::CaptureSink;
using test::ScreenModel;

constexpr Geometry window = {25, 80};

struct Drawn {
  CaptureSink sink;
  FrontScreen screen{sink};
  ScreenModel shown = test::front_terminal(window);  // through the front screen
  ScreenModel alone = test::front_terminal(window);  // the saver's bytes as they are

  // The saver's writes, through the front screen and beside it.
  void draw(const std::vector<std::string>& writes) {
    for (const std::string& piece : writes) {
      screen.put(piece);
      alone.feed(piece);
    }
    take();
  }
  void take() {
    for (const std::string& piece : sink.writes) shown.feed(piece);
    sink.writes.clear();
  }
  // The cells where the two screens differ, as "row,col".
  std::vector<std::string> differing() const {
    std::vector<std::string> cells;
    for (int row = 1; row <= window.rows; ++row)
      for (int col = 1; col <= window.cols; ++col)
        if (test::cell_text(shown, row, col) != test::cell_text(alone, row, col))
          cells.push_back(std::to_string(row) + "," + std::to_string(col));
    return cells;
  }
  std::vector<std::string> cells_of(const CellArea& area) const {
    std::vector<std::string> cells;
    for (int row = area.row; row < area.row + area.rows; ++row)
      for (int col = area.col; col < area.col + area.cols; ++col)
        cells.push_back(std::to_string(row) + "," + std::to_string(col));
    return cells;
  }
};

const SaverProgram& saver1 = *find_saver("saver1");

// Without a box the saver's bytes go out as they are, one write for each.
TEST(FrontScreen, WithoutABoxTheBytesGoOutAsTheyAre) {
  CaptureSink sink;
  auto owned = std::make_unique<FrontScreen>(sink);
  FrontScreen& screen = *owned;
  screen.picture(window);
  const std::vector<std::string> writes = test::saver_picture(saver1, 500, window);
  for (const std::string& piece : writes) screen.put(piece);
  EXPECT_EQ(sink.writes, writes);
}

// The walk never draws over the corner box; once the box goes, what the
// saver drew under it is there, in its colours.
TEST(FrontScreen, TheCornerBoxStaysOverTheWalkAndWhatItCoveredComesBack) {
  for (const SaverProgram& saver : saver_programs) {
    SCOPED_TRACE(std::string(saver.name));
    auto owned = std::make_unique<Drawn>();  // too large for the stack
    Drawn& d = *owned;
    d.screen.picture(window);
    const std::string_view lines[] = {"12:34", "back at 3"};
    d.screen.corner(lines);
    d.draw(test::saver_picture(saver, 4000, window));
    const CellArea box = d.screen.corner_area();
    EXPECT_EQ(box.row, 1);
    EXPECT_EQ(box.col + box.cols - 1, window.cols);
    EXPECT_EQ(d.differing(), d.cells_of(box)) << "the saver's cells outside the box";
    EXPECT_EQ(d.shown.row(2).substr(box.col - 1, box.cols), "\xb3 12:34     \xb3");
    EXPECT_EQ(d.shown.row(3).substr(box.col - 1, box.cols), "\xb3 back at 3 \xb3");
    d.screen.corner({});
    d.take();
    EXPECT_EQ(d.differing(), std::vector<std::string>{});
  }
}

// The help over the middle and the corner box together; the help goes, the
// box stays.
TEST(FrontScreen, TheHelpGoesAndTheCornerBoxStays) {
  auto owned = std::make_unique<Drawn>();
  Drawn& d = *owned;
  d.screen.picture(window);
  const std::string_view corner[] = {"12:34"};
  const std::string_view help[] = {"Keys", "q  end"};
  d.screen.corner(corner);
  d.draw(test::saver_picture(saver1, 2000, window));
  d.screen.help(help);
  d.take();
  EXPECT_TRUE(d.screen.help_shown());
  EXPECT_EQ(d.shown.row_trimmed(d.screen.help_area().row + 1).find("\xb3 Keys"),
            static_cast<std::size_t>(d.screen.help_area().col - 1));
  d.draw(test::saver_picture(saver1, 10, window));  // a new picture's clear: the boxes again
  EXPECT_EQ(d.differing().size(),
            static_cast<std::size_t>(d.screen.help_area().rows * d.screen.help_area().cols +
                                     d.screen.corner_area().rows * d.screen.corner_area().cols));
  d.screen.help({});
  d.take();
  EXPECT_FALSE(d.screen.help_shown());
  EXPECT_EQ(d.differing(), d.cells_of(d.screen.corner_area()));
}

// Drawn again from what it keeps (in another theme), the picture is the
// saver's own, the box over it.
TEST(FrontScreen, ARepaintDrawsThePictureAgain) {
  auto owned = std::make_unique<Drawn>();
  Drawn& d = *owned;
  d.screen.picture(window);
  const std::string_view corner[] = {"12:34"};
  d.screen.corner(corner);
  d.draw(test::saver_picture(*find_saver("saver3"), 3000, window));
  d.shown = test::front_terminal(window);
  d.screen.repaint();
  d.take();
  EXPECT_EQ(d.differing(), d.cells_of(d.screen.corner_area()));
}

// A new picture's box waits for the picture's clear: the screen before it
// does not get one.
TEST(FrontScreen, ANewPicturesBoxWaitsForItsClear) {
  CaptureSink sink;
  auto owned = std::make_unique<FrontScreen>(sink);
  FrontScreen& screen = *owned;
  screen.picture(window);
  const std::string_view lines[] = {"12:34"};
  screen.corner(lines);
  EXPECT_TRUE(sink.writes.empty());
  screen.put("\x1b[0;1;32;40m\x1b[2J");
  ASSERT_EQ(sink.writes.size(), 1u);
  EXPECT_NE(sink.writes[0].find("12:34"), std::string::npos);
}

// A write of the saver's may end inside an escape sequence: the boxes wait
// for its end, whether a clear, a change of the corner's lines or a repaint
// asks for them, and the sequence reaches the terminal whole.
TEST(FrontScreen, TheBoxesWaitForTheEndOfASequenceThatAWriteCut) {
  enum class Asked { clear, corner, repaint };
  for (const Asked asked : {Asked::clear, Asked::corner, Asked::repaint}) {
    SCOPED_TRACE(static_cast<int>(asked));
    auto owned = std::make_unique<Drawn>();
    Drawn& d = *owned;
    d.screen.picture(window);
    const std::string_view before[] = {"12:34"}, after[] = {"12:35"};
    d.screen.corner(before);
    if (asked == Asked::clear) {
      d.draw({"\x1b[0;1;32;40m\x1b[2J\x1b[", "01;80Hx"});
    } else {
      d.draw(test::saver_picture(saver1, 500, window));
      d.draw({"\x1b[0;1;33;40m\x1b["});
      if (asked == Asked::corner) {
        d.screen.corner(after);
      } else {
        d.screen.repaint();
      }
      d.draw({"01;80Hx"});
    }
    EXPECT_EQ(d.differing(), d.cells_of(d.screen.corner_area()));
    EXPECT_EQ(d.shown.row(2).substr(d.screen.corner_area().col - 1),
              asked == Asked::corner ? "\xb3 12:35 \xb3" : "\xb3 12:34 \xb3");
  }
}

// A line is cut to the window; a window too small for the box has none.
TEST(FrontScreen, TheBoxFitsTheWindowOrIsLeftOut) {
  CaptureSink sink;
  auto owned = std::make_unique<FrontScreen>(sink);
  FrontScreen& screen = *owned;
  const std::string long_line(100, 'm');
  const std::string_view lines[] = {"12:34", long_line};
  screen.picture({25, 30});
  screen.corner(lines);
  EXPECT_EQ(screen.corner_area().cols, 30);
  EXPECT_EQ(screen.corner_area().col, 1);
  screen.picture({3, 30});
  EXPECT_EQ(screen.corner_area().rows, 0);
  screen.picture({0, 0});
  EXPECT_EQ(screen.corner_area().rows, 0);
}

}  // namespace
}  // namespace talvenik
