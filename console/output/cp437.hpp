// Code page 437 is the system's own text; these convert at the terminal and
// file-system edges only.
#pragma once

#include <string>
#include <string_view>

namespace talvenik {

// UTF-8 form of one code page 437 byte; ASCII and control bytes map to themselves.
std::string_view cp437_to_utf8(unsigned char byte);

// Appends the UTF-8 form of a code page 437 text.
void append_utf8(std::string& out, std::string_view cp437);

// The UTF-8 form of a code page 437 text: the text itself when it is all
// ASCII, else put at `room`, which has room for three bytes per byte of it.
std::string_view to_utf8(char* room, std::string_view cp437);

// Puts the nearest ASCII form of a code page 437 text at `out` (one byte
// for each); returns the number of bytes put there.
std::size_t put_ascii(char* out, std::string_view cp437);

// Converts UTF-8 text to code page 437 where each character exists there;
// bytes that are not valid UTF-8 and characters that have no code page 437
// form are kept as they are.
std::string utf8_to_cp437(std::string_view utf8);

// A typed character that code page 437 lacks.
struct Lacking {
  char32_t code = 0;   // 0: code page 437 had every character typed
  std::size_t at = 0;  // where it stands, as "?", in the code page 437 text
};

// Typed UTF-8 text as code page 437, one byte for each character: a character
// code page 437 has becomes its byte, one it lacks becomes "?" (the first of
// them is put in `first_lacking`), and a byte that is not UTF-8 is taken as
// the code page 437 byte it is.
std::string typed_to_cp437(std::string_view utf8, Lacking& first_lacking);

// "U+65E5": how a message names a character that code page 437 cannot show.
std::string code_point_name(char32_t code);

}  // namespace talvenik
