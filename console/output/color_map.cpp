/*
 * Rewrites the colour parameters of a byte stream as it passes. ColorMap::use writes out the
 * replacement text of the sixteen colours ahead of time, so filter and put_sequence only copy it.
 * Filter holds back a possible sequence in held_, across calls if need be, until a byte shows
 * whether to rewrite it or pass it on.
 */
#include "console/output/color_map.hpp"

#include <algorithm>
#include <cstring>

#include "console/output/escape_sequences.hpp"

namespace talvenik {

namespace {

// A private marker such as the "?" of ESC [ ? 25 l is not one, so that sequence is passed on as it
// came.
bool is_parameter(char c) {
  return (c >= '0' && c <= '9') || c == ';';
}

// The null test comes first, since a null pointer cannot be compared as a string.
bool says(const char* value, std::string_view word) {
  return value && value == word;
}

}  // namespace

ColorDepth color_depth_of(const char* colorterm, int terminfo_colors, bool terminfo_rgb) {
  constexpr int direct_colors = 1 << 24;
  if (says(colorterm, "truecolor") || says(colorterm, "24bit")) return ColorDepth::direct;
  if (terminfo_rgb || terminfo_colors >= direct_colors) return ColorDepth::direct;
  if (terminfo_colors >= 256) return ColorDepth::palette256;
  return ColorDepth::basic;
}

// For 100, 100, 100 the cube offers 95 (squared distance 75) and the greys 98 (distance 12), so
// the result is 232 + 9 = 241.
int nearest_256(Rgb rgb) {
  constexpr int levels[] = {0, 95, 135, 175, 215, 255};
  auto level_of = [&](int value) {
    int best = 0;
    // A tie keeps the lower level: 115 is 20 from both 95 and 135 and becomes 95.
    for (int i = 1; i < 6; ++i)
      if ((value - levels[i]) * (value - levels[i]) <
          (value - levels[best]) * (value - levels[best]))
        best = i;
    return best;
  };
  const int r = level_of(rgb.r), g = level_of(rgb.g), b = level_of(rgb.b);
  const Rgb cube = {static_cast<std::uint8_t>(levels[r]), static_cast<std::uint8_t>(levels[g]),
                    static_cast<std::uint8_t>(levels[b])};
  auto distance = [](Rgb x, Rgb y) {
    const int dr = x.r - y.r, dg = x.g - y.g, db = x.b - y.b;
    return dr * dr + dg * dg + db * db;
  };
  // Greys run from 8 to 238 in steps of 10; adding 5 rounds to the nearest, and the clamp holds
  // near-black and near-white to the end steps.
  const int grey_step = std::clamp(((rgb.r + rgb.g + rgb.b) / 3 - 8 + 5) / 10, 0, 23);
  const auto grey_value = static_cast<std::uint8_t>(8 + 10 * grey_step);
  const Rgb grey = {grey_value, grey_value, grey_value};
  if (distance(rgb, grey) < distance(rgb, cube)) return 232 + grey_step;
  return 16 + 36 * r + 6 * g + b;
}

ColorMap::ColorMap() {
  // The depth makes no difference here, as no identity colour is rich.
  use(identity_palette(), ColorDepth::basic);
}

void ColorMap::use(const Palette& palette, ColorDepth depth) {
  // "3n" or "9n" for a foreground colour of the 16, "4n" or "10n" for a
  // background; "38;5;n" or "38;2;r;g;b" for a richer one. Built in place:
  // a theme may change while the picture runs.
  auto parameters_of = [&](const PaletteColor& color, bool background) {
    // The longest text, "48;2;255;255;255", fills its 16 bytes exactly, so a longer form needs a
    // larger array.
    Parameters parameters;
    auto put = [&](std::string_view text) {
      for (char c : text) parameters.bytes[parameters.size++] = c;
    };
    auto put_number = [&](int number) {
      char digits[3];
      int count = 0;
      do digits[count++] = static_cast<char>('0' + number % 10);
      while ((number /= 10) > 0);
      while (count > 0) parameters.bytes[parameters.size++] = digits[--count];
    };
    if (!color.rich || depth == ColorDepth::basic) {
      // Colours 8 to 15 use the bright codes: background 12 gives 40 + 60 + 4 = 104.
      put_number((background ? 40 : 30) + (color.basic >= 8 ? 60 : 0) + color.basic % 8);
    } else if (depth == ColorDepth::palette256) {
      put(background ? "48;5;" : "38;5;");
      put_number(nearest_256(color.rgb));
    } else {
      put(background ? "48;2;" : "38;2;");
      put_number(color.rgb.r);
      put(";");
      put_number(color.rgb.g);
      put(";");
      put_number(color.rgb.b);
    }
    return parameters;
  };
  for (int i = 0; i < 8; ++i) {
    foreground_[i] = parameters_of(palette.foreground[i], false);
    background_[i] = parameters_of(palette.background[i], true);
  }
}

// Works on held_ without its leading ESC [ and with the closing "m" not stored. If red is
// "38;5;196", "1;31" comes out as "1;38;5;196"; an empty list stays empty.
char* ColorMap::put_sequence(char* out) const {
  const std::string_view parameters(held_.data() + 2, held_size_ - 2);
  out = std::copy(escape::csi.begin(), escape::csi.end(), out);
  bool other_form = false;  // after 38 or 48: sub-parameters, kept as they are
  for (std::size_t start = 0;;) {
    const std::size_t end = std::min(parameters.find(';', start), parameters.size());
    const std::string_view parameter = parameters.substr(start, end - start);
    std::string_view put = parameter;
    if (!other_form && parameter.size() == 2 && parameter[1] >= '0' && parameter[1] <= '7') {
      if (parameter[0] == '3') put = foreground_[parameter[1] - '0'].view();
      if (parameter[0] == '4') put = background_[parameter[1] - '0'].view();
    }
    // Stays set to the end of the sequence, so the 31 in "38;5;31" is not taken for red.
    other_form = other_form || parameter == "38" || parameter == "48";
    std::memcpy(out, put.data(), put.size());
    out += put.size();
    if (end == parameters.size()) break;
    *out++ = ';';
    start = end + 1;
  }
  *out++ = escape::sgr_end;
  return out;
}

std::size_t ColorMap::filter(char* out, std::string_view in) {
  char* at = out;
  for (char c : in) {
    if (held_size_ > 0) {
      const bool goes_on = held_size_ == 1 ? c == escape::csi[1] : is_parameter(c);
      // With 16 bytes held, a closing "m" still gets the sequence rewritten, but one more
      // parameter byte sends it out unchanged.
      if (goes_on && held_size_ < max_held) {
        held_[held_size_++] = c;
        continue;
      }
      if (held_size_ > 1 && c == escape::sgr_end) {  // an attribute sequence: rewritten
        at = put_sequence(at);
        held_size_ = 0;
        continue;
      }
      // No sequence of ours, or longer than any: passed on.
      at = std::copy_n(held_.data(), held_size_, at);
      // The current byte is still to be handled below: it may be an ESC that starts the next
      // sequence.
      held_size_ = 0;
    }
    if (c == escape::esc)
      held_[held_size_++] = c;
    else
      *at++ = c;
  }
  return static_cast<std::size_t>(at - out);
}

}  // namespace talvenik
