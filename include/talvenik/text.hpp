// The library's helpers on fixed-length text (std::span<char>, see
// talvenik/fixed_text.hpp).
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "talvenik/fixed_text.hpp"

namespace talvenik {

// Position of the last character that is neither blank nor NUL, 0 if none.
// Trailing Ctrl-Z characters met on the way are turned into blanks.
int trimmed_length(std::span<char> text);
// The same for a FixedText.
template <std::size_t N>
int trimmed_length(FixedText<N>& text) {
  return trimmed_length(text.span());
}
// The same for one that cannot change: a trailing Ctrl-Z counts as a blank,
// and stays.
template <std::size_t N>
int trimmed_length(const FixedText<N>& text) {
  const std::size_t last = text.view().find_last_not_of(std::string_view(" \0\x1a", 3));
  return last == std::string_view::npos ? 0 : static_cast<int>(last + 1);
}

// Makes every character a blank.
void blank_fill(std::span<char> text);

// Mode "L" packs out blanks, NULs and tabs to the left; "R" right-aligns the
// qualifying characters in an 8-position field; any other mode turns the
// visible part into "_".
void pack_text(std::span<char> text, char mode);

}  // namespace talvenik
