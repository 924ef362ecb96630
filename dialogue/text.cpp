#include "talvenik/text.hpp"

#include <algorithm>
#include <array>

namespace talvenik {

namespace {

constexpr char ctrl_z = 26;
constexpr std::size_t pack_limit = 512;
constexpr std::size_t right_field = 8;

bool packed_out(char c) {
  return c == ' ' || c == '\0' || c == '\t';
}

}  // namespace

int trimmed_length(std::span<char> text) {
  for (std::size_t i = text.size(); i > 0; --i) {
    char& c = text[i - 1];
    if (c == ctrl_z) c = ' ';  // a DOS end-of-file mark is not text
    if (c != ' ' && c != '\0') return static_cast<int>(i);
  }
  return 0;
}

void blank_fill(std::span<char> text) {
  std::fill(text.begin(), text.end(), ' ');
}

void pack_text(std::span<char> text, char mode) {
  const std::size_t n = std::min(static_cast<std::size_t>(trimmed_length(text)), pack_limit);
  std::array<char, pack_limit> packed;
  packed.fill(' ');
  if (mode == 'L') {
    std::size_t to = 0;
    for (std::size_t i = 0; i < n; ++i)
      if (!packed_out(text[i])) packed[to++] = text[i];
  } else if (mode == 'R') {
    std::size_t taken = 0;
    for (std::size_t i = n; i > 0; --i) {
      if (packed_out(text[i - 1])) continue;
      if (taken == right_field) {
        // Too many for the field: asterisks, as for a number too wide for
        // its field, so that a cut value never passes for the whole one.
        std::fill_n(packed.begin(), right_field, '*');
        break;
      }
      packed[right_field - ++taken] = text[i - 1];
    }
  } else {
    std::fill_n(packed.begin(), n, '_');
  }
  std::copy_n(packed.begin(), n, text.begin());
}

}  // namespace talvenik
