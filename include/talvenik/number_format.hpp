// The integer fields that records and escape sequences are built from.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace talvenik {

// A small field that lives on the stack: no allocation.
template <std::size_t N>
struct Field {
  std::array<char, N> bytes{};  // the field's bytes, then room
  std::size_t size = 0;         // how many of them are the field
  // The field, to put in a record.
  std::string_view view() const { return {bytes.data(), size}; }
  operator std::string_view() const { return view(); }
};

// The integer field of width `width`: right-justified, blank-padded, digits
// zero-padded to at least `min_digits` (0: plain); too wide a value gives
// `width` asterisks. Widths up to 12 are supported.
Field<12> format_int(int value, int width, int min_digits = 0);

// ESC "[" rr ";" cc "H", each number of width 2 with at least 2 digits. A
// number of 100 or more is written with all its digits, for grids larger
// than the screen; a negative one as "**". At most 24 bytes: the rest of the
// field is room for what the caller puts after it.
Field<32> cursor_to(int row, int col);
// The same bytes put at `at`, which has room for 24: for a record built in
// place. Returns the end of what it put.
char* put_cursor_to(char* at, int row, int col);

}  // namespace talvenik
