/*
 * Paints a screen model as SVG in layers: a black ground, then the backgrounds of all rows, then
 * the glyphs, so that no rectangle covers a glyph. Both passes get their colours from look_of,
 * which turns a cell's attributes into two colour strings. Neighbouring cells whose strings are
 * equal share one element.
 */
#include "screen_svg.hpp"

#include <array>

#include "console/output/cp437.hpp"

namespace talvenik::pictures {

namespace {

using test::Cell;
using test::ScreenModel;

// The VGA text-mode palette, which the DOS design was drawn for.
constexpr std::array<std::string_view, 8> normal = {"#000000", "#aa0000", "#00aa00", "#aa5500",
                                                    "#0000aa", "#aa00aa", "#00aaaa", "#aaaaaa"};
// In the same order as `normal`, since color_of uses one index for both.
constexpr std::array<std::string_view, 8> bright = {"#555555", "#ff5555", "#55ff55", "#ffff55",
                                                    "#5555ff", "#ff55ff", "#55ffff", "#ffffff"};

struct Look {
  std::string foreground, background;
  bool operator==(const Look&) const = default;
};

std::string hex_of(int rgb) {
  // Lower case as in the palettes, so that 0x000000 compares equal to normal[0] and gets no
  // rectangle.
  static constexpr char digits[] = "0123456789abcdef";
  std::string hex = "#";
  for (int shift = 20; shift >= 0; shift -= 4) hex += digits[(rgb >> shift) & 0xf];
  return hex;
}

// What a terminal shows for a cell's attributes.
Look look_of(const Cell& cell) {
  // A negative RGB value means none was set, and the ANSI code decides. Bold brightens the
  // foreground code but leaves an RGB colour as it is.
  Look look{cell.foreground_rgb >= 0 ? hex_of(cell.foreground_rgb)
                                     : std::string(color_of(cell.foreground, cell.bold)),
            cell.background_rgb >= 0 ? hex_of(cell.background_rgb)
                                     : std::string(color_of(cell.background, false))};
  // The swap comes before concealing, so a reversed and concealed cell hides its glyph in the
  // background it really shows.
  if (cell.reverse) std::swap(look.foreground, look.background);
  if (cell.concealed) look.foreground = look.background;
  return look;
}

// Quotes stay as they are, which is enough for text between tags but not for an attribute value.
void append_escaped(std::string& out, std::string_view text) {
  for (char c : text) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else
      out += c;
  }
}

// One row's backgrounds, a rectangle for each run of one colour that is not black.
void append_backgrounds(std::string& out, const ScreenModel& screen, int r) {
  const int y = (r - 1) * cell_height;
  for (int c = 1; c <= ScreenModel::cols;) {
    const std::string color = look_of(screen.at(r, c)).background;
    // `end` is one past the run: columns 3 to 5 give c = 3 and end = 6, so x = 18 and width = 27.
    int end = c + 1;
    while (end <= ScreenModel::cols && look_of(screen.at(r, end)).background == color) ++end;
    if (color != normal[0]) {
      out += "<rect x=\"" + std::to_string((c - 1) * cell_width) + "\" y=\"" + std::to_string(y) +
             "\" width=\"" + std::to_string((end - c) * cell_width) + "\" height=\"" +
             std::to_string(cell_height) + "\" fill=\"" + std::string(color) + "\"/>\n";
    }
    c = end;
  }
}

// One row's glyphs, a text element for each run of one colour, every glyph
// placed at its cell so that no font can shift the columns.
void append_glyphs(std::string& out, const ScreenModel& screen, int r) {
  const int baseline = (r - 1) * cell_height + 14;
  auto visible = [&](int c) {
    const Cell& cell = screen.at(r, c);
    const Look look = look_of(cell);
    // Equal colours hide a glyph, which also covers concealed cells.
    return cell.ch != ' ' && cell.ch != 0 && look.foreground != look.background;
  };
  for (int c = 1; c <= ScreenModel::cols;) {
    if (!visible(c)) {
      ++c;
      continue;
    }
    const std::string color = look_of(screen.at(r, c)).foreground;
    std::string xs, glyphs;
    for (; c <= ScreenModel::cols && visible(c) && look_of(screen.at(r, c)).foreground == color;
         ++c) {
      // One x for each glyph: columns 1 to 3 give "0 9 18". A blank ends the run.
      xs += (xs.empty() ? "" : " ") + std::to_string((c - 1) * cell_width);
      append_escaped(glyphs, cp437_to_utf8(screen.at(r, c).ch));
    }
    out += "<text x=\"" + xs + "\" y=\"" + std::to_string(baseline) + "\" fill=\"" +
           std::string(color) + "\">" + glyphs + "</text>\n";
  }
}

}  // namespace

std::string_view color_of(int code, bool bold) {
  // The last digit picks the colour: 31, 41, 91 and 101 all give 1. Codes ending in 8 or 9 have no
  // colour here and fall back to black.
  const int index = code % 10;
  if (index < 0 || index > 7) return normal[0];
  return bold || code >= 90 ? bright[index] : normal[index];
}

std::string screen_svg(const ScreenModel& screen, std::string_view title) {
  const std::string width = std::to_string(ScreenModel::cols * cell_width);
  const std::string height = std::to_string(ScreenModel::rows * cell_height);
  std::string out = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + width + "\" height=\"" +
                    height + "\" viewBox=\"0 0 " + width + " " + height +
                    "\" font-family=\"DejaVu Sans Mono, Menlo, Consolas, monospace\" "
                    "font-size=\"15\">\n<title>";
  append_escaped(out, title);
  out += "</title>\n<rect width=\"100%\" height=\"100%\" fill=\"#000000\"/>\n";
  for (int r = 1; r <= ScreenModel::rows; ++r) append_backgrounds(out, screen, r);
  for (int r = 1; r <= ScreenModel::rows; ++r) append_glyphs(out, screen, r);
  out += "</svg>\n";
  return out;
}

}  // namespace talvenik::pictures
