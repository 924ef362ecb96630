#include "console/output/control_bytes.hpp"

#include <gtest/gtest.h>

#include <string>

namespace talvenik {
namespace {

// Text from the host (a file name, an argument, a variable, a PAM message)
// in a message: nothing of it may act on the terminal, C1 controls included
// (VTE's terminals take U+009B for CSI), and every character else shows.
TEST(PrintableHostText, ControlsOfEveryKindShowAsTheGivenCharacter) {
  const struct {
    std::string text;
    std::string shown;
  } cases[] = {
      {"plain name.txt", "plain name.txt"},
      {"a\x1b[2Jb\a\x7f", "a_[2Jb__"},
      {std::string("nul\0x", 5), "nul_x"},
      {"\xc2\x9b"
       "2J and \xc2\x9d"
       "0;t\xc2\x9c",
       "_2J and _0;t_"},                           // CSI, OSC, ST in UTF-8
      {"\xc2\x80\xc2\x9f\xc2\xa0", "__\xc2\xa0"},  // U+0080, U+009F, U+00A0
      {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
      {"\x9b"
       "2J",
       "_2J"},                           // CSI of an 8-bit terminal
      {"caf\xe9 \xff", "caf\xe9 \xff"},  // Latin-1 letters stay
      {"\xe2\x82", "\xe2_"},             // a character cut off: its stray 0x82
      {"\xc0\x9b", "\xc0_"},             // overlong: no character
  };
  for (const auto& c : cases) {
    EXPECT_EQ(printable_host_text(c.text), c.shown) << c.text;
  }
  EXPECT_EQ(printable_host_text("a\xc2\x9b\x1b", '?'), "a??");
}

}  // namespace
}  // namespace talvenik
