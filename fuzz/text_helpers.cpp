// The helpers on fixed-length text, on any bytes of any length.
//
// Invariants:
// - trimmed_length is the position of the last character that is neither
//   blank, NUL nor Ctrl-Z (0 when there is none); only the Ctrl-Z after it
//   change, to blanks; a second call finds the same and changes nothing.
// - pack_text changes only the first N positions, N the trimmed length but
//   at most 512 (and the trailing Ctrl-Z as trimmed_length does): mode "L"
//   puts there the characters other than blank, NUL and tab, in order, then
//   blanks; "R" the last of them right-aligned in an 8-position field, or
//   eight asterisks when more than 8 qualify; any other mode "_".
// - blank_fill leaves blanks only; upper_case changes "a" to "z" only.
// - text_index finds the first occurrence of a piece; text_equal compares
//   as if the shorter text were padded with blanks.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.hpp"
#include "talvenik/fixed_text.hpp"
#include "talvenik/read_answer.hpp"
#include "talvenik/text.hpp"

namespace {

using talvenik::fuzz::require;
using talvenik::fuzz::text_length;

constexpr char ctrl_z = 26;
constexpr std::size_t pack_limit = 512;
constexpr std::size_t right_field = 8;
constexpr std::string_view packed_out{" \0\t", 3};

// The text as trimmed_length leaves it.
std::string trimmed(std::string text) {
  std::replace(text.begin() + static_cast<std::ptrdiff_t>(text_length(text)), text.end(), ctrl_z,
               ' ');
  return text;
}

std::string packed(const std::string& text, char mode) {
  std::string result = trimmed(text);
  const std::size_t n = std::min(text_length(text), pack_limit);
  std::string kept;
  for (std::size_t i = 0; i < n; ++i)
    if (packed_out.find(text[i]) == std::string_view::npos) kept += text[i];

  std::string buffer(pack_limit, ' ');
  if (mode == 'L') {
    buffer.replace(0, kept.size(), kept);
  } else if (mode == 'R') {
    if (kept.size() > right_field)
      buffer.replace(0, right_field, right_field, '*');
    else
      buffer.replace(right_field - kept.size(), kept.size(), kept);
  } else {
    buffer.replace(0, n, n, '_');
  }
  result.replace(0, n, buffer, 0, n);
  return result;
}

std::string upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return text;
}

void check_trimmed_length(const std::string& original) {
  std::string text = original;
  const int length = talvenik::trimmed_length(text);
  require(length >= 0 && static_cast<std::size_t>(length) == text_length(original),
          "trimmed_length is the last position that is not blank, NUL or Ctrl-Z");
  require(text == trimmed(original), "trimmed_length blanks the trailing Ctrl-Z only");
  const std::string once = text;
  require(talvenik::trimmed_length(text) == length && text == once,
          "trimmed_length a second time finds the same and changes nothing");
}

void check_pack_text(const std::string& original, char mode) {
  std::string text = original;
  talvenik::pack_text(text, mode);
  require(text == packed(original, mode), "pack_text packs the first N positions only");
}

void check_others(const std::string& original, std::string_view piece) {
  std::string text = original;
  talvenik::blank_fill(text);
  require(text == std::string(original.size(), ' '), "blank_fill leaves blanks only");

  text = original;
  talvenik::upper_case(text);
  require(text == upper(original), "upper_case changes a to z only");

  const int at = talvenik::text_index(original, piece);
  const std::size_t found = std::string_view(original).find(piece);
  require(at == (found == std::string_view::npos ? 0 : static_cast<int>(found) + 1),
          "text_index finds the first occurrence");

  const std::size_t width = std::max(original.size(), piece.size());
  std::string padded_text = original, padded_piece(piece);
  padded_text.resize(width, ' ');
  padded_piece.resize(width, ' ');
  require(talvenik::text_equal(original, piece) == (padded_text == padded_piece) &&
              talvenik::text_equal(piece, original) == (padded_text == padded_piece),
          "text_equal compares as if padded with blanks");
}

}  // namespace

// The input: the pack mode, the length of a piece to look for (0 to 15),
// the piece, then the text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const char mode = static_cast<char>(data[0]);
  const std::size_t piece_size = std::min<std::size_t>(data[1] % 16, size - 2);
  const std::string_view piece(reinterpret_cast<const char*>(data) + 2, piece_size);
  const std::string text(reinterpret_cast<const char*>(data) + 2 + piece_size,
                         size - 2 - piece_size);

  check_trimmed_length(text);
  check_pack_text(text, mode);
  check_others(text, piece);
  return 0;
}
