// The colours of the savers' pictures drawn in another palette: the
// terminal's edge rewrites the colour parameters of each attribute sequence
// (ESC [ ... m) on the way out, foreground 30 to 37 and background 40 to 47,
// into the palette's forms for what the terminal can show.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace talvenik {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

// How many colours the terminal shows: the 16 of the ANSI codes, xterm's 256
// or any 24-bit colour.
enum class ColorDepth { basic, palette256, direct };

// The depth the environment tells of: COLORTERM "truecolor" or "24bit", else
// the terminfo entry's number of colours (16777216 or its RGB flag: direct).
ColorDepth color_depth_of(const char* colorterm, int terminfo_colors, bool terminfo_rgb);

// The colour of xterm's 256 nearest to `rgb`, from its 6 x 6 x 6 cube
// (16 to 231) and its 24 greys (232 to 255).
int nearest_256(Rgb rgb);

// One colour of a palette: a colour of the 16, and what a terminal of more
// colours shows in its place (or the same colour of the 16).
struct PaletteColor {
  std::uint8_t basic = 0;  // 0 to 15
  bool rich = false;       // false: the basic colour at every depth
  Rgb rgb = {};

  bool operator==(const PaletteColor&) const = default;
};

// A colour of the 16, at every depth.
constexpr PaletteColor basic_color(int index) {
  return {.basic = static_cast<std::uint8_t>(index)};
}

// A colour of 256 or 24-bit, and the colour of the 16 of its hue that a
// terminal of 16 colours shows in its place.
constexpr PaletteColor rich_color(Rgb rgb, int basic) {
  return {.basic = static_cast<std::uint8_t>(basic), .rich = true, .rgb = rgb};
}

// What each of the eight colours of the savers (SGR 30 + n, 40 + n) is drawn as.
struct Palette {
  std::array<PaletteColor, 8> foreground, background;

  bool operator==(const Palette&) const = default;
};

// Each colour drawn as itself: nothing to rewrite.
constexpr Palette identity_palette() {
  Palette palette;
  for (int i = 0; i < 8; ++i) palette.foreground[i] = palette.background[i] = basic_color(i);
  return palette;
}

// Rewrites the colour parameters of attribute sequences by a palette, and
// keeps every other byte as it is. A sequence split between two calls is
// held back until its end shows what it is; one longer than max_held is
// passed on as it is, as are the parameters after a 38 or 48 (a colour of
// another form already).
class ColorMap {
 public:
  static constexpr std::size_t max_held = 16;
  // A colour parameter and its separator take at least 3 bytes and become at
  // most "48;2;255;255;255;", 17.
  static constexpr std::size_t max_growth = 6;

  ColorMap();  // each colour as itself
  ColorMap(const Palette& palette, ColorDepth depth) { use(palette, depth); }
  // Another palette from the next byte on; a sequence held stays held.
  void use(const Palette& palette, ColorDepth depth);
  // Whether the end of the last input is held back.
  bool holding() const { return held_size_ > 0; }

  // Puts `in` with its colours rewritten at `out`, which has room for
  // max_growth * (in.size() + max_held) bytes; returns the number of bytes
  // put there.
  std::size_t filter(char* out, std::string_view in);

 private:
  // A colour's parameters, as written ("33", "38;5;214", "48;2;0;0;95").
  struct Parameters {
    std::array<char, 16> bytes{};
    std::size_t size = 0;
    std::string_view view() const { return {bytes.data(), size}; }
  };

  char* put_sequence(char* out) const;

  std::array<Parameters, 8> foreground_, background_;
  std::array<char, max_held> held_{};
  std::size_t held_size_ = 0;
};

}  // namespace talvenik
