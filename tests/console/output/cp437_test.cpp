/*
 * Checks the translation between code page 437 bytes and UTF-8 in both directions, byte by byte
 * and over whole strings. append_utf8 is the yardstick for to_utf8, which writes into a room the
 * caller gives or hands ASCII straight back; append_utf8 itself is checked against literal glyphs
 * and by the round trip through utf8_to_cp437.
 */
#include "console/output/cp437.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace talvenik {
namespace {

TEST(Cp437, AsciiAndControlBytesPassUnchanged) {
  for (int byte = 0; byte < 0x80; ++byte) {
    std::string_view utf8 = cp437_to_utf8(static_cast<unsigned char>(byte));
    ASSERT_EQ(utf8.size(), 1u) << byte;
    EXPECT_EQ(utf8[0], static_cast<char>(byte)) << byte;
  }
  // The length 9 is given because the text holds a NUL, at which a plain literal would end.
  const std::string controls("\x1b\r\n\a\f\b\0 ~", 9);
  std::string out;
  append_utf8(out, controls);
  EXPECT_EQ(out, controls);
  EXPECT_EQ(utf8_to_cp437(controls), controls);
}

// Some glyphs have look-alikes in Unicode, and the cases settle which one is meant: 0xE1 is the
// sharp s, U+00DF, not the Greek beta.
TEST(Cp437, GlyphsTheProgramsDraw) {
  const struct {
    const char* what;
    std::string_view cp437;
    std::string_view utf8;
  } cases[] = {
      {"box pieces",
       "\xB3\xB4\xB5\xB6\xB7\xB8\xB9\xBA\xBB\xBC\xBD\xBE\xBF\xC0\xC1\xC2\xC3\xC4\xC5\xC6"
       "\xC7\xC8\xC9\xCA\xCB\xCC\xCD\xCE\xCF\xD0\xD1\xD2\xD3\xD4\xD5\xD6\xD7\xD8\xD9\xDA",
       "│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌"},
      {"double pieces", "\xB9\xBA\xBB\xBC\xC8\xC9\xCA\xCB\xCC\xCD\xCE", "╣║╗╝╚╔╩╦╠═╬"},
      {"shade ramp", "\xFA\xF9\xB0\xB1\xB2\xDB", "·∙░▒▓█"},
      {"banner", "\xC9\xCD\xCD\xBB \xCD\xCB\xCD\xCB\xCD \xCC\xCD\xCE\xCD\xB9 \xBA",
       "╔══╗ ═╦═╦═ ╠═╬═╣ ║"},
      {"0x80", "\x80", "\u00C7"},
      {"0x9E", "\x9E", "\u20A7"},
      {"0xE1", "\xE1", "\u00DF"},
      {"0xFF", "\xFF", "\u00A0"},
  };
  for (const auto& c : cases) {
    std::string out;
    append_utf8(out, c.cp437);
    EXPECT_EQ(out, c.utf8) << c.what;
  }
}

// to_utf8 copies the ASCII before the first glyph whole and translates from
// there: a glyph at every place must come out as append_utf8 gives it,
// within the room.
TEST(Cp437, ToUtf8AgreesWithAppendWhereverTheGlyphsFall) {
  for (std::size_t size = 1; size <= 24; ++size) {
    for (std::size_t glyph_at = 0; glyph_at < size; ++glyph_at) {
      std::string text(size, 'a');
      text[glyph_at] = '\xDB';
      // A second glyph stands in texts of 18 bytes and more; where glyph_at is 17 it replaces the
      // first.
      if (size > 17) text[17] = '\xBA';
      std::string expected;
      append_utf8(expected, text);
      // A glyph takes at most three bytes in UTF-8, so three times the size is enough: 18 bytes
      // with glyphs at 2 and 17 come to 16 + 6 = 22.
      std::string room(3 * size + 1, '#');  // one byte past the room, to see it untouched
      std::string_view utf8 = to_utf8(room.data(), text);
      ASSERT_EQ(utf8, expected) << size << " " << glyph_at;
      // The text holds a glyph, so the result must lie in the room and not in the input.
      EXPECT_EQ(utf8.data(), room.data()) << size << " " << glyph_at;
      EXPECT_EQ(room.back(), '#') << size << " " << glyph_at;
    }
  }
}

// Text that is ASCII throughout, the cursor and colour sequences above all,
// is the same in UTF-8: it is handed back as it is, and the room not touched.
TEST(Cp437, ToUtf8GivesAsciiBackAsItIs) {
  for (std::string_view text : {"", "\x1b[12;34H", "\x1b[0;1;32;40m\x1b[2J", "\r\n\f\b \r\x7f"}) {
    std::string room(3 * text.size() + 1, '#');
    std::string_view utf8 = to_utf8(room.data(), text);
    // The same pointer, not just equal bytes, shows that nothing was copied.
    EXPECT_EQ(utf8.data(), text.data()) << text;
    EXPECT_EQ(utf8.size(), text.size()) << text;
    EXPECT_EQ(room, std::string(room.size(), '#')) << text;
  }
}

TEST(Cp437, WholeTableIsDistinctAndRoundTrips) {
  std::set<std::string> seen;
  std::string all_bytes;
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    std::string utf8(cp437_to_utf8(static_cast<unsigned char>(byte)));
    // Two bytes with one glyph could not both be turned back, so insert must find each glyph new.
    EXPECT_TRUE(seen.insert(utf8).second) << "duplicate glyph for " << byte;
    EXPECT_EQ(utf8_to_cp437(utf8), std::string(1, static_cast<char>(byte))) << byte;
    all_bytes += static_cast<char>(byte);
  }
  std::string utf8;
  append_utf8(utf8, all_bytes);
  EXPECT_EQ(utf8_to_cp437(utf8), all_bytes);
}

// Bytes that can't be converted are neither dropped nor replaced: the cut-off case has the first
// two of the full block's three bytes, E2 96 88, and both must come back.
TEST(Cp437, WhatHasNoCodePage437FormIsKeptAsItIs) {
  const struct {
    const char* name;
    std::string_view in;
    std::string_view out;
  } cases[] = {
      {"mixed text", "caf\u00e9 \u2588", "caf\x82 \xdb"},
      {"no cp437 form", "\u20ac\U0001F600", "\u20ac\U0001F600"},
      {"stray continuation byte", "a\x80z", "a\x80z"},
      {"cut-off sequence at the end", "a\xe2\x96", "a\xe2\x96"},
      {"overlong slash", "\xc0\xaf", "\xc0\xaf"},
      {"surrogate", "\xed\xa0\x80", "\xed\xa0\x80"},
      {"invalid lead byte", "\xff\xfe", "\xff\xfe"},
      {"cp437 bytes typed raw", "\xdb\xb0", "\xdb\xb0"},
  };
  for (const auto& c : cases) EXPECT_EQ(utf8_to_cp437(c.in), c.out) << c.name;
}

}  // namespace
}  // namespace talvenik
