/*
 * Holds the answer as a list of characters with a cursor between them, so that moves and edits
 * count characters, not bytes. The public edits work out a position or a range and mostly leave
 * the change to move_to and erase, whose result tells the caller whether there is anything to
 * draw. The cursor stays between 0 and the number of characters.
 */
#include "console/services/edited_line.hpp"

#include <algorithm>

#include "console/services/edit_keys.hpp"

namespace talvenik {

namespace {

// The code point of a UTF-8 character, or 0xFFFD for bytes that make none.
char32_t code_point(const Character& c) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(c.bytes[i]); };
  switch (c.size) {
    case 1:
      return byte(0) < 0x80 ? byte(0) : 0xfffd;
    case 2:
      // The lead byte gives the high bits and the next byte six more: C3 A9 gives 3 << 6 | 0x29,
      // which is 0xE9.
      return (byte(0) & 0x1fu) << 6 | (byte(1) & 0x3fu);
    case 3:
      return (byte(0) & 0x0fu) << 12 | (byte(1) & 0x3fu) << 6 | (byte(2) & 0x3fu);
    case 4:
      return (byte(0) & 0x07u) << 18 | (byte(1) & 0x3fu) << 12 | (byte(2) & 0x3fu) << 6 |
             (byte(3) & 0x3fu);
  }
  return 0xfffd;
}

// Both ends belong to the range.
struct Range {
  char32_t first, last;
};

// Combining marks and the zero-width ones.
constexpr Range zero_width[] = {
    {0x0300, 0x036f}, {0x0483, 0x0489}, {0x0591, 0x05bd}, {0x1ab0, 0x1aff}, {0x1dc0, 0x1dff},
    {0x200b, 0x200f}, {0x20d0, 0x20ff}, {0xfe00, 0xfe0f}, {0xfe20, 0xfe2f},
};

// East Asian wide and full-width characters, and emoji.
constexpr Range double_width[] = {
    {0x1100, 0x115f},   {0x2e80, 0x303e},   {0x3041, 0x33ff},   {0x3400, 0x4dbf},
    {0x4e00, 0x9fff},   {0xa000, 0xa4cf},   {0xac00, 0xd7a3},   {0xf900, 0xfaff},
    {0xfe30, 0xfe4f},   {0xff00, 0xff60},   {0xffe0, 0xffe6},   {0x1f300, 0x1f64f},
    {0x1f900, 0x1f9ff}, {0x20000, 0x2fffd}, {0x30000, 0x3fffd},
};

template <std::size_t N>
bool in(const Range (&ranges)[N], char32_t code) {
  return std::any_of(std::begin(ranges), std::end(ranges),
                     [&](const Range& r) { return code >= r.first && code <= r.last; });
}

bool is_blank(const Character& c) {
  return c.size == 1 && (c.bytes[0] == ' ' || c.bytes[0] == '\t');
}

// Letters and digits, and every character beyond ASCII.
bool in_word(const Character& c) {
  // Bytes from 0x80 on count as word characters too, so with code page 437 its accented letters do
  // not break a word.
  const auto first = static_cast<unsigned char>(c.bytes[0]);
  return c.size > 1 || first >= 0x80 || (first >= '0' && first <= '9') ||
         (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z');
}

}  // namespace

int columns_of(const Character& character, bool utf8) {
  if (!utf8) return 1;
  const char32_t code = code_point(character);
  if (in(zero_width, code)) return 0;
  return in(double_width, code) ? 2 : 1;
}

std::vector<Character> characters_of(std::string_view text, bool utf8) {
  std::vector<Character> characters;
  // The decoder used for typed keys cuts the text, so both give the same characters. Control bytes
  // and escape sequences are dropped, and take_pending keeps the bytes of a character cut off at
  // the end.
  KeyDecoder decoder(utf8);
  const auto keep = [&](const Keys& keys) {
    for (const Key& key : keys)
      if (key.what == EditKey::character) {
        Character c;
        c.size = key.text().copy(c.bytes.data(), c.bytes.size());
        characters.push_back(c);
      }
  };
  for (char byte : text) keep(decoder.take(byte));
  keep(decoder.take_pending());
  return characters;
}

bool EditedLine::insert(const Character& character) {
  if (characters_.size() >= limit_) return false;
  characters_.insert(characters_.begin() + static_cast<std::ptrdiff_t>(cursor_), character);
  ++cursor_;
  return true;
}

bool EditedLine::left() {
  // The test comes first because the cursor is unsigned and 0 - 1 would wrap to a huge index.
  return cursor_ > 0 && move_to(cursor_ - 1);
}

bool EditedLine::right() {
  return move_to(std::min(cursor_ + 1, characters_.size()));
}

bool EditedLine::home() {
  return move_to(0);
}

bool EditedLine::end() {
  return move_to(characters_.size());
}

bool EditedLine::word_left() {
  // Skips what is not a word, then the word itself: in "foo bar, " with the cursor at 9, the first
  // loop stops at 7 and the second at 4.
  std::size_t at = cursor_;
  while (at > 0 && !in_word(characters_[at - 1])) --at;
  while (at > 0 && in_word(characters_[at - 1])) --at;
  return move_to(at);
}

bool EditedLine::word_right() {
  std::size_t at = cursor_;
  while (at < characters_.size() && !in_word(characters_[at])) ++at;
  while (at < characters_.size() && in_word(characters_[at])) ++at;
  return move_to(at);
}

bool EditedLine::erase_before() {
  return cursor_ > 0 && erase(cursor_ - 1, cursor_);
}

bool EditedLine::erase_under() {
  return cursor_ < characters_.size() && erase(cursor_, cursor_ + 1);
}

bool EditedLine::kill_before() {
  return erase(0, cursor_);
}

bool EditedLine::kill_from() {
  return erase(cursor_, characters_.size());
}

bool EditedLine::kill_word_before() {
  // Words end only at blanks here, unlike in word_left: from the end of "ls dir/file" this removes
  // "dir/file", where word_left would stop before "file".
  std::size_t from = cursor_;
  while (from > 0 && is_blank(characters_[from - 1])) --from;
  while (from > 0 && !is_blank(characters_[from - 1])) --from;
  return erase(from, cursor_);
}

void EditedLine::set_text(std::string_view text) {
  characters_ = characters_of(text, utf8_);
  // The limit counts characters, so the cut cannot split a multi-byte one.
  if (characters_.size() > limit_) characters_.resize(limit_);
  cursor_ = characters_.size();
}

std::string EditedLine::text() const {
  std::string text;
  for (const Character& c : characters_) text += c.text();
  return text;
}

std::string EditedLine::text_before_cursor() const {
  std::string text;
  for (std::size_t i = 0; i < cursor_; ++i) text += characters_[i].text();
  return text;
}

int EditedLine::columns(std::size_t from, std::size_t to) const {
  int columns = 0;
  for (std::size_t i = from; i < to && i < characters_.size(); ++i)
    columns += columns_of(characters_[i], utf8_);
  return columns;
}

bool EditedLine::erase(std::size_t from, std::size_t to) {
  // An empty range changes nothing and gives false, as when kill_before is used with the cursor at
  // 0.
  if (from >= to) return false;
  characters_.erase(characters_.begin() + static_cast<std::ptrdiff_t>(from),
                    characters_.begin() + static_cast<std::ptrdiff_t>(to));
  // The callers pass ranges that start or end at the cursor, so the start of the removed text is
  // its right place afterwards.
  cursor_ = from;
  return true;
}

bool EditedLine::move_to(std::size_t at) {
  if (at == cursor_) return false;
  cursor_ = at;
  return true;
}

}  // namespace talvenik
