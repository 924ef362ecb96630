/*
 * Renders integers and cursor-position sequences as characters in fixed-size arrays, without heap
 * allocation. format_int right-aligns a number in a field as wide as the clamped width, and fills
 * that field with asterisks when the number does not fit. The cursor functions build on
 * put_position, which writes through a moving pointer and returns the new end, so that each piece
 * starts where the last one stopped.
 */
#include "talvenik/number_format.hpp"
#include "console/output/escape_sequences.hpp"

#include <algorithm>
#include <charconv>

namespace talvenik {

Field<12> format_int(int value, int width, int min_digits) {
  Field<12> field;
  width = std::clamp(width, 0, static_cast<int>(field.bytes.size()));
  field.size = static_cast<std::size_t>(width);

  // Digits from the right; more than 12 never fit, so 13 is as good as more.
  std::array<char, 16> digits;
  std::size_t count = 0;
  // Widened before it is negated, because the least int has no positive counterpart in int.
  long long magnitude = value < 0 ? -static_cast<long long>(value) : value;
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude > 0);
  std::size_t wanted = static_cast<std::size_t>(std::clamp(min_digits, 0, 13));
  while (count < wanted) digits[count++] = '0';
  // For (-7, 5, 2) the digits are 7 and 0, so needed is 3, pad is 2 and the field reads two blanks
  // and "-07".
  std::size_t needed = count + (value < 0 ? 1 : 0);

  if (needed > field.size) {
    std::fill_n(field.bytes.begin(), field.size, '*');
    return field;
  }
  std::size_t pad = field.size - needed;
  std::fill_n(field.bytes.begin(), pad, ' ');
  std::size_t at = pad;
  if (value < 0) field.bytes[at++] = '-';
  while (count > 0) field.bytes[at++] = digits[--count];
  return field;
}

namespace {

// format_int(n, 2, 2) for the screen's numbers, all the digits from 100 on.
char* put_position(char* at, int n) {
  if (n < 0) {
    *at++ = '*';
    *at++ = '*';
  } else if (n < 100) {
    *at++ = static_cast<char>('0' + n / 10);
    *at++ = static_cast<char>('0' + n % 10);
  } else {
    at = std::to_chars(at, at + 10, n).ptr;
  }
  return at;
}

}  // namespace

char* put_cursor_to(char* at, int row, int col) {
  at = std::copy(escape::csi.begin(), escape::csi.end(), at);
  at = put_position(at, row);
  *at++ = ';';
  at = put_position(at, col);
  *at++ = escape::cursor_position_end;
  return at;
}

Field<32> cursor_to(int row, int col) {
  Field<32> field;
  field.size =
      static_cast<std::size_t>(put_cursor_to(field.bytes.data(), row, col) - field.bytes.data());
  return field;
}

}  // namespace talvenik
