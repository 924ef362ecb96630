// What the saver has drawn, cell by cell, followed from the code page 437
// bytes it writes (the cursor's moves, the clears, the attributes and the
// glyphs), so that what the front door draws over the picture can be taken
// away again, and the picture drawn again in another theme.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "savers/engine/geometry.hpp"

namespace talvenik {

// The attributes of the savers: SGR 0, 1 and 7, the colours 30 to 37 and 40
// to 47, or the terminal's own (none). Plain values, so that the screen's
// cells cost nothing until they are drawn: the first clear sets them.
struct CellLook {
  static constexpr std::uint8_t own_color = 9;  // SGR 39 and 49
  std::uint8_t foreground, background;
  bool bold, reverse;

  // SGR 0: the terminal's own colours, nothing else.
  static constexpr CellLook normal() { return {own_color, own_color, false, false}; }
  bool operator==(const CellLook&) const = default;
};

struct ShadowCell {
  char glyph;
  CellLook look;
};

// A rectangle of cells, 1-based; an empty one covers nothing.
struct CellArea {
  int row = 1, col = 1, rows = 0, cols = 0;

  bool holds(int r, int c) const {
    return r >= row && r < row + rows && c >= col && c < col + cols;
  }
};

class ScreenShadow {
 public:
  static constexpr int most_rows = max_rows, most_cols = max_cols;

  // Follows `in` and puts it at `out` (room for in.size() bytes), without
  // the glyphs that land in `covered` or `also_covered`; returns the bytes
  // put there. A sequence cut between two calls goes on in the next.
  std::size_t follow(std::string_view in, char* out, const CellArea& covered,
                     const CellArea& also_covered);
  // Whether the screen was cleared since the last call, which clears it.
  bool take_cleared();

  // A cell of the screen's size, once a clear or a glyph has set it.
  const ShadowCell& at(int row, int col) const { return cells_[row - 1][col - 1]; }
  // Whether the last call ended in the middle of an escape sequence, where
  // no other bytes may go.
  bool in_sequence() const { return state_ != State::text; }
  // The attributes the saver's next glyph is drawn in.
  const CellLook& look() const { return look_; }
  // The screen's size, which a clear erases (the largest until told).
  void size(Geometry geometry) { size_ = geometry; }

 private:
  enum class State { text, escape, sequence };

  void put(char glyph);
  void act(char final);
  void erase(int row, int from_col, int to_col);
  void select_graphic_rendition();

  std::array<std::array<ShadowCell, most_cols>, most_rows> cells_;
  CellLook look_ = CellLook::normal();
  Geometry size_ = {most_rows, most_cols};
  int row_ = 1, col_ = 1;
  bool cleared_ = false;
  State state_ = State::text;
  static constexpr std::size_t most_parameters = 16;
  std::array<int, most_parameters> parameters_{};
  std::size_t parameter_count_ = 0;
  bool private_ = false;  // ESC [ ? ...: a mode, no attribute
};

}  // namespace talvenik
