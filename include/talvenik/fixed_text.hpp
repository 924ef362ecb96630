// Fixed-length text: every text variable has a declared length and is padded
// with blanks. A writable text is a std::span<char> whose size is that
// length; a read-only one is a std::string_view. Positions count from 1.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace talvenik {

// Assigns `value`: a shorter value is padded with blanks, a longer one cut.
void assign_text(std::span<char> text, std::string_view value);

// Compares as if the shorter text were padded with blanks.
bool text_equal(std::string_view a, std::string_view b);

// Position of the first occurrence of `piece` in `text`, or 0.
int text_index(std::string_view text, std::string_view piece);

// What make_showable keeps: every glyph, or plain text only.
enum class Shown { glyphs, plain_text };

// Makes text from outside (a file name, an answer, a line of a file) safe to
// show: a control byte (below 32, or DEL) would act on the terminal instead
// of showing, so it becomes "_". Every other byte is a code page 437 glyph
// and stays, unless only plain text is to be shown (a file's preview).
void make_showable(std::span<char> text, Shown keep = Shown::glyphs);
// The same, on a copy.
std::string showable(std::string_view text);

// The text of a writable one, to read.
inline std::string_view view_of(std::span<const char> text) {
  return {text.data(), text.size()};
}

// A text variable of declared length N, starting as blanks.
template <std::size_t N>
struct FixedText {
  std::array<char, N> chars;  // the N characters, blank-padded
  // N blanks.
  FixedText() { chars.fill(' '); }
  // `value` padded with blanks, or cut, to N characters.
  explicit FixedText(std::string_view value) { assign_text(chars, value); }
  // The text to write into, and to read: all N characters.
  std::span<char> span() { return chars; }
  std::string_view view() const { return {chars.data(), N}; }
  // So that a FixedText passes where the routines take a text.
  operator std::span<char>() { return chars; }
  operator std::string_view() const { return view(); }
};

// The text of a FixedText, const or not, to read.
template <std::size_t N>
std::string_view view_of(const FixedText<N>& text) {
  return text.view();
}

}  // namespace talvenik
