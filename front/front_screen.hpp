// The front door's screen: the saver's bytes on their way to the terminal,
// with a small box in a corner (the time, the lock's line, a message) and
// the keys' help over the picture. The walk never draws over a box: its
// glyphs there are kept aside (ScreenShadow) and come back when the box
// goes. Each put is one write, its boxes drawn in it where they need it.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "front/screen_shadow.hpp"
#include "talvenik/output.hpp"

namespace talvenik {

class FrontScreen final : public ByteSink {
 public:
  // What goes out, to `terminal` (in one put a write).
  explicit FrontScreen(ByteSink& terminal) : terminal_(terminal) {}

  static constexpr std::size_t most_corner_lines = 3;
  static constexpr std::size_t most_help_lines = 12;

  // The saver's bytes (code page 437).
  void put(std::string_view bytes) override;

  // A new picture, before its first byte: the boxes go into the corner of
  // `shown`, what the window shows of it ({0, 0}: none), once the picture
  // has cleared the screen.
  void picture(Geometry shown);
  // The corner box's lines, at most most_corner_lines (the rest left out);
  // none: no box. Drawn when they changed: at once, or with the next put
  // (a frame that is about to come).
  void corner(std::span<const std::string_view> lines, bool at_once = true);
  // The keys' help over the middle of the picture, at most most_help_lines
  // of it; none: taken away.
  void help(std::span<const std::string_view> lines);
  bool help_shown() const { return help_count_ > 0; }
  // The whole picture drawn again from what the saver drew (in another
  // theme), the boxes over it.
  void repaint();

  // Where the boxes are now (for tests).
  const CellArea& corner_area() const { return corner_area_; }
  const CellArea& help_area() const { return help_area_; }

 private:
  // A line of text, in place.
  struct Line {
    std::array<char, ScreenShadow::most_cols> bytes{};
    std::size_t size = 0;
    std::string_view view() const { return {bytes.data(), size}; }
  };

  // Takes `lines` into `into`; whether they changed.
  template <std::size_t N>
  static bool take_lines(std::span<const std::string_view> lines, std::array<Line, N>& into,
                         std::size_t& count);
  void lay_out();
  // The boxes laid out again, the one that was at `area` before taken away;
  // sent at once or with the next put.
  void redraw(const CellArea& area, bool at_once = true);
  // What is under `area` put back and the boxes drawn, now or, inside the
  // saver's escape sequence, once it ends.
  void restore_and_draw(const CellArea& area);
  void add(std::string_view bytes);
  void add_look(const CellLook& look);
  void draw_box(const CellArea& area, std::span<const Line> lines);
  void draw_boxes();
  void restore(const CellArea& area);
  void send();

  ByteSink& terminal_;
  ScreenShadow shadow_;
  Geometry shown_ = {0, 0};
  bool before_clear_ = false;  // a new picture's boxes wait for its clear
  // Boxes to draw, and the area to put back under where they were, once the
  // saver's bytes are out of an escape sequence that a write cut.
  bool boxes_owed_ = false;
  CellArea owed_restore_;
  std::array<Line, most_corner_lines> corner_lines_;
  std::size_t corner_count_ = 0;
  std::array<Line, most_help_lines> help_lines_;
  std::size_t help_count_ = 0;
  CellArea corner_area_, help_area_;
  std::array<char, 32768> out_{};
  std::size_t used_ = 0;
};

}  // namespace talvenik
