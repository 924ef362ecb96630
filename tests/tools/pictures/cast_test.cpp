/*
 * Compares the text asciicast returns byte for byte, covering where the input is cut into events,
 * how times follow from the rate, and how JSON strings are escaped.
 */
#include "cast.hpp"

#include <gtest/gtest.h>

namespace talvenik::pictures {
namespace {

TEST(Asciicast, OneEventForEachCursorMoveAtTheRate) {
  // The cuts fall before ESC[01;02H and ESC[2;3H, not before the clear or the colour. At rate 4,
  // event 1 is due at 1000000 / 4 = 250000 microseconds.
  const std::string bytes = "\x1b[2JTitle\r\n\x1b[01;02H\xe2\x94\x82\x1b[0;31m\x1b[2;3Hx";
  EXPECT_EQ(asciicast(bytes, "saver1 --seed 1", 4),
            "{\"version\": 2, \"width\": 80, \"height\": 25, \"title\": \"saver1 --seed 1\"}\n"
            "[0.000000, \"o\", \"\\u001b[2JTitle\\r\\n\"]\n"
            "[0.250000, \"o\", \"\\u001b[01;02H\xe2\x94\x82\\u001b[0;31m\"]\n"
            "[0.500000, \"o\", \"\\u001b[2;3Hx\"]\n");
}

TEST(Asciicast, EscapesQuotesAndBackslashes) {
  EXPECT_EQ(asciicast("say \"\\\"", "a \"title\"", 1),
            "{\"version\": 2, \"width\": 80, \"height\": 25, \"title\": \"a \\\"title\\\"\"}\n"
            "[0.000000, \"o\", \"say \\\"\\\\\\\"\"]\n");
}

TEST(Asciicast, NothingWrittenIsOnlyTheHeader) {
  EXPECT_EQ(asciicast("", "t", 300),
            "{\"version\": 2, \"width\": 80, \"height\": 25, \"title\": \"t\"}\n");
}

}  // namespace
}  // namespace talvenik::pictures
