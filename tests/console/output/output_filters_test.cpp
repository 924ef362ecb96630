/*
 * Checks the last steps before bytes reach a terminal: dropping escape sequences, replacing code
 * page 437 glyphs with ASCII, and deciding from the environment whether colors and UTF-8 are
 * wanted. ColorStrip keeps state between calls, because a sequence may be cut by the end of one
 * write and finished by the next, so a case starts with a filter of its own. The decisions on
 * color and on the locale's name take their values as arguments and need no change to the
 * environment.
 */
#include "console/output/output_filters.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/output/cp437.hpp"
#include "support/scoped_env.hpp"

namespace talvenik {
namespace {

std::string strip(ColorStrip& filter, std::string_view in) {
  // One call can give more bytes than it takes: those held back from the call before come out
  // first once they prove not to be a dropped sequence. Hence the room for max_held on top of the
  // input.
  std::string out(in.size() + ColorStrip::max_held, '\0');
  out.resize(filter.filter(out.data(), in));
  return out;
}

TEST(ColorStrip, DropsAttributeSequencesAndKeepsTheRest) {
  // The final byte decides: sequences ending in "m" go, with or without parameters, while cursor
  // moves, clears and private modes stay. After a lone ESC the second ESC starts afresh, so only
  // "\x1b[31m" is taken out of that case.
  const struct {
    std::string_view in;
    std::string_view out;
  } cases[] = {
      {"\x1b[0;1;32;40m\x1b[2J", "\x1b[2J"},
      {"\x1b[03;07H\xdb", "\x1b[03;07H\xdb"},
      {"\r\x1b[01;02H\x1b[43m|", "\r\x1b[01;02H|"},
      {"\x1b[35m", ""},
      {"\x1b[m", ""},
      {"a\x1b"
       "Mb",
       "a\x1b"
       "Mb"},                      // not a control sequence: kept
      {"\x1b\x1b[31mx", "\x1bx"},  // a lone ESC, then a sequence
      {"\x1b[?1049h\x1b[?25l", "\x1b[?1049h\x1b[?25l"},
  };
  for (const auto& c : cases) {
    ColorStrip filter;
    // Printed in escaped form, or a failure would send raw sequences to the terminal of whoever
    // runs the tests.
    EXPECT_EQ(strip(filter, c.in), c.out) << testing::PrintToString(std::string(c.in));
  }
}

// A console write may end inside a sequence when it fills the buffer.
TEST(ColorStrip, ASequenceSplitBetweenWritesIsStillDropped) {
  const std::string whole = "\x1b[0;7;1;33;40m\x1b[01;01H\xfa\x1b[42m/";
  // Both ends are included, so one of the two pieces may be empty. At cut 3 the first piece is
  // "\x1b[0", which gives nothing yet; the second brings the rest up to "m", and the whole
  // sequence is dropped.
  for (std::size_t cut = 0; cut <= whole.size(); ++cut) {
    ColorStrip filter;
    std::string out = strip(filter, std::string_view(whole).substr(0, cut));
    out += strip(filter, std::string_view(whole).substr(cut));
    EXPECT_EQ(out, "\x1b[01;01H\xfa/") << "cut at " << cut;
  }
}

// For a dumb terminal every control sequence goes, and only those.
TEST(ColorStrip, ForADumbTerminalDropsEveryControlSequence) {
  const struct {
    std::string_view in;
    std::string_view out;
  } cases[] = {
      {"\x1b[0;37;44m\x1b[2J\x1b[Hx", "x"},
      {"\x1b[03;07H\xdb\x1b[?25l\x1b[K", "\xdb"},
      {"a\x1b"
       "Mb",
       "a\x1b"
       "Mb"},                        // not a control sequence: kept
      {"\x1b[1\x07", "\x1b[1\x07"},  // no final byte: kept
  };
  for (const auto& c : cases) {
    ColorStrip filter(Dropped::controls);
    EXPECT_EQ(strip(filter, c.in), c.out) << testing::PrintToString(std::string(c.in));
  }
}

// The record layer drops a record of such sequences whole.
TEST(ColorStrip, TextOfNothingButDroppedSequences) {
  // True takes at least one complete sequence of the dropped sort and nothing else. Empty text is
  // therefore false, as is the unfinished "\x1b[0", and with Dropped::none nothing can qualify.
  const struct {
    std::string_view text;
    Dropped dropped;
    bool only;
  } cases[] = {
      {"\x1b[0;37;44m", Dropped::colors, true},
      {"\x1b[0;37;44m\x1b[1m", Dropped::colors, true},
      {"\x1b[0;37;44m\x1b[2J", Dropped::colors, false},
      {"\x1b[0;37;44m\x1b[2J\x1b[H", Dropped::controls, true},
      {"\x1b[0;37;44mx", Dropped::controls, false},
      {"", Dropped::colors, false},
      {"\x1b[0m", Dropped::none, false},
      {"\x1b[0", Dropped::colors, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(only_dropped_sequences(c.text, c.dropped), c.only)
        << testing::PrintToString(std::string(c.text));
}

TEST(ColorStrip, AnOverlongParameterRunIsPassedOn) {
  ColorStrip filter;
  // 43 bytes in all. They come out unchanged although they end in "m", so the filter does not go
  // on collecting parameters without limit.
  std::string in = "\x1b[" + std::string(40, '1') + "m";
  EXPECT_EQ(strip(filter, in), in);
}

TEST(OutputFilters, ColorFromTheEnvironment) {
  // An empty no_color counts as unset, so color stays on. A missing terminal name does not turn
  // color off; only "dumb" does here.
  const struct {
    const char* no_color;
    const char* term;
    bool color;
  } cases[] = {
      {nullptr, "xterm-256color", true}, {"", "xterm", true},      {"1", "xterm", false},
      {nullptr, "dumb", false},          {nullptr, nullptr, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(color_wanted(c.no_color, c.term), c.color)
        << (c.no_color ? c.no_color : "(unset)") << " " << (c.term ? c.term : "(unset)");
}

// C.UTF-8 is built into the C library, so it is there on every machine.
TEST(OutputFilters, TheLocalesCharacterSet) {
  const struct {
    const char* lc_all;
    bool utf8;
  } cases[] = {{"C.UTF-8", true},
               {"C", false},
               {"POSIX", false},
               // Not installed anywhere: the name says it.
               {"xx_YY.UTF-8", true},
               {"xx_YY.ISO-8859-1", false}};
  for (const auto& c : cases) {
    // LC_ALL outranks LC_CTYPE and LANG, so the settings of the machine running the tests do not
    // matter.
    test::ScopedEnv lc_all("LC_ALL", c.lc_all);
    EXPECT_EQ(locale_is_utf8(), c.utf8) << c.lc_all;
  }
}

TEST(OutputFilters, TheLocalesNameSaysUtf8) {
  // The first of the three that is set and not empty decides alone: "C" in lc_all hides a UTF-8
  // lang. The spelling "utf8" counts as well, and a modifier such as "@euro" after the character
  // set is ignored.
  const struct {
    const char *lc_all, *lc_ctype, *lang;
    bool utf8;
  } cases[] = {
      {nullptr, nullptr, "en_US.UTF-8", true},
      {nullptr, nullptr, "en_US.utf8", true},
      {nullptr, nullptr, "de_DE.UTF-8@euro", true},
      {nullptr, nullptr, "en_US", false},
      {nullptr, nullptr, "en_US.ISO-8859-1", false},
      {nullptr, nullptr, nullptr, false},
      {"", "", "en_US.UTF-8", true},
      {"C", nullptr, "en_US.UTF-8", false},
      {nullptr, "C", "en_US.UTF-8", false},
      {nullptr, "fr_FR.UTF-8", "C", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(locale_name_says_utf8(c.lc_all, c.lc_ctype, c.lang), c.utf8)
        << (c.lc_all ? c.lc_all : "-") << " " << (c.lc_ctype ? c.lc_ctype : "-") << " "
        << (c.lang ? c.lang : "-");
}

// Every glyph the savers draw has a look-alike, and the text stays ASCII.
TEST(OutputFilters, AsciiLookAlikes) {
  const struct {
    const char* what;
    std::string_view cp437;
    std::string_view ascii;
  } cases[] = {
      {"double pieces", "\xB9\xBA\xBB\xBC\xC8\xC9\xCA\xCB\xCC\xCD\xCE", "+|+++++++-+"},
      {"single pieces", "\xB3\xC4\xDA\xBF\xC0\xD9\xC5", "|-+++++"},
      {"shade ramp", "\xFA\xF9\xB0\xB1\xB2\xDB", "..:%##"},
      {"spinner and text", "|/-\\ Screen saver 1", "|/-\\ Screen saver 1"},
      {"cursor", "\x1b[25;80H\r\n", "\x1b[25;80H\r\n"},
  };
  for (const auto& c : cases) {
    // One byte in gives one byte out, so columns keep their places and the output needs no more
    // room than the input.
    std::string out(c.cp437.size(), '\0');
    EXPECT_EQ(put_ascii(out.data(), c.cp437), c.cp437.size());
    EXPECT_EQ(out, c.ascii) << c.what;
  }
  // The whole upper half is tried, not just the glyphs above: no byte may turn into a control
  // character, DEL or another byte beyond ASCII.
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    char in = static_cast<char>(byte), out = 0;
    put_ascii(&out, {&in, 1});
    EXPECT_GE(out, ' ') << byte;
    EXPECT_LT(static_cast<unsigned char>(out), 0x7F) << byte;
  }
}

}  // namespace
}  // namespace talvenik
