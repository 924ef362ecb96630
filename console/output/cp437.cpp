#include "console/output/cp437.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "console/output/utf8.hpp"

namespace talvenik {

namespace {

// Unicode code points of the bytes 0x80-0xFF.
constexpr std::array<char32_t, 128> upper_half = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 0x80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  //
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 0x90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  //
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // 0xA0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  //
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // 0xB0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  //
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // 0xC0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  //
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // 0xD0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  //
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // 0xE0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  //
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // 0xF0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  //
};

// The nearest ASCII character of each of the bytes 0x80-0xFF, for terminals
// that take no more: letters lose their accents, box pieces become "+ - |",
// the shades ". : % #".
constexpr std::string_view upper_ascii =
    "CueaaaaceeeiiiAA"   // 0x80
    "EaAooouuyOUcLYPf"   // 0x90
    "aiounNao?--//!<>"   // 0xA0
    ":%#|++++++|+++++"   // 0xB0
    "++++-++++++++-++"   // 0xC0
    "+++++++++++#####"   // 0xD0
    "aBGpSsutFOOd8fen"   // 0xE0
    "=+><()/~o..vn2# ";  // 0xF0
static_assert(upper_ascii.size() == 128);

struct Utf8 {
  std::array<char, 3> bytes{};
  std::size_t size = 0;
};

// Every code point above is below U+10000, so two or three bytes.
constexpr Utf8 encode(char32_t code) {
  Utf8 out;
  // U+00E9 takes two bytes, C3 A9; U+2592 takes three, E2 96 92. A code below 0x80 would come out
  // overlong, but the table has none.
  if (code < 0x800) {
    out.bytes = {static_cast<char>(0xC0 | (code >> 6)), static_cast<char>(0x80 | (code & 0x3F))};
    out.size = 2;
  } else {
    out.bytes = {static_cast<char>(0xE0 | (code >> 12)),
                 static_cast<char>(0x80 | ((code >> 6) & 0x3F)),
                 static_cast<char>(0x80 | (code & 0x3F))};
    out.size = 3;
  }
  return out;
}

constexpr std::array<Utf8, 128> encode_all() {
  std::array<Utf8, 128> all{};
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = encode(upper_half[i]);
  return all;
}

constexpr std::array<Utf8, 128> upper_utf8 = encode_all();

constexpr std::array<char, 128> make_ascii() {
  std::array<char, 128> ascii{};
  for (std::size_t i = 0; i < ascii.size(); ++i) ascii[i] = static_cast<char>(i);
  return ascii;
}

// Gives each ASCII byte a lasting address, so that cp437_to_utf8 can return a view of it.
constexpr std::array<char, 128> ascii = make_ascii();

// The code page 437 byte of a code point, or -1.
int cp437_byte_of(char32_t code) {
  if (code < 0x80) return static_cast<int>(code);
  // U+2592 is found at index 49 and gives 0x80 + 49, which is 0xB1.
  for (std::size_t i = 0; i < upper_half.size(); ++i)
    if (upper_half[i] == code) return static_cast<int>(0x80 + i);
  return -1;
}

// The number of bytes at the start of `cp437` that are ASCII.
std::size_t ascii_length(std::string_view cp437) {
  const auto glyph = std::find_if(cp437.begin(), cp437.end(),
                                  [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
  return static_cast<std::size_t>(glyph - cp437.begin());
}

}  // namespace

// The view points into constant tables, so it stays valid after the call.
std::string_view cp437_to_utf8(unsigned char byte) {
  if (byte < 0x80) return {&ascii[byte], 1};
  const Utf8& utf8 = upper_utf8[byte - 0x80];
  return {utf8.bytes.data(), utf8.size};
}

void append_utf8(std::string& out, std::string_view cp437) {
  for (char c : cp437) out += cp437_to_utf8(static_cast<unsigned char>(c));
}

std::string_view to_utf8(char* room, std::string_view cp437) {
  // Escape sequences and plain text, most of every write, are ASCII: the
  // same in UTF-8, and the run before the first glyph is copied whole.
  const std::size_t same = ascii_length(cp437);
  if (same == cp437.size()) return cp437;
  char* at = std::copy_n(cp437.data(), same, room);
  for (char c : cp437.substr(same)) {
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      *at++ = c;
      continue;
    }
    const Utf8& utf8 = upper_utf8[byte - 0x80];
    for (std::size_t i = 0; i < utf8.size; ++i) *at++ = utf8.bytes[i];
  }
  return {room, static_cast<std::size_t>(at - room)};
}

// Writes exactly one byte for each byte of input, so columns keep their places.
std::size_t put_ascii(char* out, std::string_view cp437) {
  for (std::size_t i = 0; i < cp437.size(); ++i) {
    auto byte = static_cast<unsigned char>(cp437[i]);
    out[i] = byte < 0x80 ? cp437[i] : upper_ascii[byte - 0x80];
  }
  return cp437.size();
}

std::string utf8_to_cp437(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  while (!utf8.empty()) {
    char32_t code = 0;
    std::size_t size = decode_utf8(utf8, code);
    int byte = size ? cp437_byte_of(code) : -1;
    if (byte >= 0) {
      out += static_cast<char>(byte);
    } else {
      if (size == 0) size = 1;  // not UTF-8: keep the byte
      out += utf8.substr(0, size);
    }
    utf8.remove_prefix(size);
  }
  return out;
}

std::string typed_to_cp437(std::string_view utf8, Lacking& first_lacking) {
  first_lacking = {};
  std::string out;
  out.reserve(utf8.size());
  while (!utf8.empty()) {
    char32_t code = 0;
    const std::size_t size = decode_utf8(utf8, code);
    if (size == 0) {
      out += utf8.front();
      utf8.remove_prefix(1);
      continue;
    }
    const int byte = cp437_byte_of(code);
    if (byte < 0 && first_lacking.code == 0) first_lacking = {code, out.size()};
    out += byte < 0 ? '?' : static_cast<char>(byte);
    utf8.remove_prefix(size);
  }
  return out;
}

std::string code_point_name(char32_t code) {
  constexpr std::string_view digits = "0123456789ABCDEF";
  std::string hex;
  // Takes hex digits from the low end and puts each in front, going on to at least four: 0xE9
  // gives "00E9" and 0x1F600 gives "1F600".
  for (; code != 0 || hex.size() < 4; code >>= 4) hex.insert(hex.begin(), digits[code & 0xF]);
  return "U+" + hex;
}

}  // namespace talvenik
