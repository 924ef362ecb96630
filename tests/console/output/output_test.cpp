/*
 * Checks how the console turns records into bytes: the first character of a record is carriage
 * control, taken off and replaced by line breaks or a CR, unless the write before left the stay
 * marker. Two flags carry over from write to write, a pending line and the continuation set by
 * Stay::open, and a read changes them only when input and output share one terminal. A capture
 * sink keeps each write apart, so the tests can check both the bytes and how they were grouped.
 * The number and cursor formatting used to build such records is checked at the end.
 */
#include "talvenik/output.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/captured_console.hpp"
#include "talvenik/number_format.hpp"

namespace talvenik {
namespace {

// Lets a test write its records in braces. The views are used only during the call, so temporaries
// among the records live long enough.
void write(Console& console, std::initializer_list<std::string_view> records, Stay stay) {
  console.write(std::span<const std::string_view>(records.begin(), records.size()), stay);
}

// One record and its expected bytes, without and with an unfinished line before it.
struct CarriageCase {
  std::string_view record;
  std::string_view no_line_pending;
  std::string_view line_pending;
};

TEST(ConsoleCarriageControl, PrefixDependsOnFirstCharacterAndPendingLine) {
  // A blank or any unlisted character starts a new line, and only if one is pending. "0" adds one
  // break more, so it gives "\r\n" or "\r\n\r\n"; "+" returns to the start of the same line; "1"
  // gives its fixed sequence either way. An empty record acts like a blank with no text after it.
  const CarriageCase cases[] = {
      {"+text", "\rtext", "\rtext"},
      {"1text", "\r\n\f\b \rtext", "\r\n\f\b \rtext"},
      {"0text", "\r\ntext", "\r\n\r\ntext"},
      {" text", "text", "\r\ntext"},
      {"Xtext", "text", "\r\ntext"},
      {"", "", "\r\n"},
      {"\x1b[2J", "[2J", "\r\n[2J"},  // without the stay marker ESC is carriage control
      {"+", "\r", "\r"},
  };
  for (const CarriageCase& c : cases) {
    for (bool pending : {false, true}) {
      SCOPED_TRACE(testing::Message() << "record \"" << c.record << "\" pending " << pending);
      test::CaptureSink sink;
      Console console(sink, true);
      if (pending) write(console, {" before"}, Stay::no);
      // The bytes of the setup record go, its pending line stays in the console's state.
      sink.writes.clear();
      write(console, {c.record}, Stay::no);
      EXPECT_EQ(sink.bytes(), pending ? c.line_pending : c.no_line_pending);
      // Even the empty record leaves a line pending, so the next blank-led one will break it.
      EXPECT_TRUE(console.state().pending_line);
      EXPECT_FALSE(console.state().continuation);
    }
  }
}

// One step of a scenario: a write, a read, a close or a direct write.
struct Step {
  enum Kind { write, write_stay, read, close, direct } kind;
  // Empty by default, so that a read or a close can be given by its kind alone.
  std::vector<std::string_view> records = {};
};

// Expected bytes and final flags, once for input and output on one terminal (shared) and once for
// the two apart (separate). The flags are listed as pending line, then continuation.
struct Scenario {
  const char* name;
  std::vector<Step> steps;
  std::string_view shared_bytes;
  std::string_view separate_bytes;
  ConsoleState shared_end;
  ConsoleState separate_end;
};

// one_record: a write of one record goes through the one-record form.
void run(Console& console, const Step& step, bool one_record) {
  const Stay stay = step.kind == Step::write_stay ? Stay::open : Stay::no;
  switch (step.kind) {
    case Step::write:
    case Step::write_stay:
      // The one-record overload must give the same bytes as a list of one. Lists of any other
      // length, the empty one included, have only the list form.
      if (one_record && step.records.size() == 1)
        console.write(step.records.front(), stay);
      else
        console.write(step.records, stay);
      break;
    case Step::read:
      console.before_read();
      break;
    case Step::close:
      console.close();
      break;
    case Step::direct:
      console.write_direct(step.records.front());
      break;
  }
}

TEST(ConsoleScenario, BytesAndFlagsInBothConsoleStates) {
  // The cases with a read show where the two states part. After the prompt " Enter a large number
  // => " with the stay marker, a shared read clears the continuation, so " Next" gives "\r\nNext".
  // A separate read leaves it set, so the blank of " Next" is text and two blanks stand after the
  // arrow. Without the marker, a shared read ends the line itself and still leaves one pending,
  // which is why "a" and "b" end up two breaks apart.
  const Scenario scenarios[] = {
      {"first blank-led record writes no break",
       {{Step::write, {" hello"}}},
       "hello",
       "hello",
       {true, false},
       {true, false}},
      {"several records in one write",
       {{Step::write, {" a", " b", "0c", "+d", "1e"}}},
       "a\r\nb\r\n\r\nc\rd\r\n\f\b \re",
       "a\r\nb\r\n\r\nc\rd\r\n\f\b \re",
       {true, false},
       {true, false}},
      {"stay marker makes the next ESC text, for the first record only",
       {{Step::write_stay, {"+\x1b[0;1;32;40m\x1b[2J"}},
        {Step::write_stay, {"\x1b[03;07H\xdb"}},
        {Step::write, {"\x1b[1m", "\x1bX"}}},
       "\r\x1b[0;1;32;40m\x1b[2J\x1b[03;07H\xdb\x1b[1m\r\nX",
       "\r\x1b[0;1;32;40m\x1b[2J\x1b[03;07H\xdb\x1b[1m\r\nX",
       {true, false},
       {true, false}},
      {"prompt with stay, then a read writes no break",
       {{Step::write, {" Title"}}, {Step::write_stay, {" Enter a large number => "}}, {Step::read}},
       "Title\r\nEnter a large number => ",
       "Title\r\nEnter a large number => ",
       {true, false},
       {true, true}},
      {"blank-led record after the prompt's read begins with CR LF",
       {{Step::write_stay, {" Enter a large number => "}}, {Step::read}, {Step::write, {" Next"}}},
       "Enter a large number => \r\nNext",
       "Enter a large number =>  Next",
       {true, false},
       {true, false}},
      {"plus record after the prompt's read: carriage control only when shared",
       {{Step::write_stay, {" => "}}, {Step::read}, {Step::write_stay, {"+\x1b[2J"}}},
       "=> \r\x1b[2J",
       "=> +\x1b[2J",
       {true, true},
       {true, true}},
      {"read after an ordinary record ends its line only when shared",
       {{Step::write, {" a"}}, {Step::read}, {Step::write, {" b"}}},
       "a\r\n\r\nb",
       "a\r\nb",
       {true, false},
       {true, false}},
      {"read before any output writes nothing",
       {{Step::read}},
       "",
       "",
       {false, false},
       {false, false}},
      {"close ends a pending line once",
       {{Step::write, {" end"}}, {Step::close}, {Step::close}},
       "end\r\n",
       "end\r\n",
       {false, false},
       {false, false}},
      {"close after a stay write ends the line too",
       {{Step::write_stay, {" => "}}, {Step::close}},
       "=> \r\n",
       "=> \r\n",
       {false, true},
       {false, true}},
      {"close with nothing written writes nothing",
       {{Step::close}},
       "",
       "",
       {false, false},
       {false, false}},
      {"direct bytes leave the flags alone",
       {{Step::write_stay, {" a"}}, {Step::direct, {"xyz"}}, {Step::write, {"\x1b[m"}}},
       "axyz\x1b[m",
       "axyz\x1b[m",
       {true, false},
       {true, false}},
      {"an empty write with the stay marker only sets the flag",
       {{Step::write_stay, {}}, {Step::write, {"\x1b[m"}}},
       "\x1b[m",
       "\x1b[m",
       {true, false},
       {true, false}},
  };
  for (const Scenario& scenario : scenarios) {
    // Four runs of each scenario: forms 0 and 2 are shared, 1 and 3 separate, and 2 and 3 use the
    // one-record overload.
    for (int form = 0; form < 4; ++form) {
      const bool shared = form % 2 == 0, one_record = form >= 2;
      SCOPED_TRACE(testing::Message() << scenario.name << (shared ? " (shared)" : " (separate)")
                                      << (one_record ? " (one-record writes)" : ""));
      test::CaptureSink sink;
      Console console(sink, shared);
      for (const Step& step : scenario.steps) run(console, step, one_record);
      EXPECT_EQ(sink.bytes(), shared ? scenario.shared_bytes : scenario.separate_bytes);
      const ConsoleState& end = shared ? scenario.shared_end : scenario.separate_end;
      EXPECT_EQ(console.state().pending_line, end.pending_line);
      EXPECT_EQ(console.state().continuation, end.continuation);
    }
  }
}

TEST(ConsoleWrite, OneWriteReachesTheSinkAsOnePiece) {
  test::CaptureSink sink;
  Console console(sink, true);
  write(console, {" Title", " Enter a large number => "}, Stay::open);
  // The stay marker of the write before makes the cursor sequence text, but covers the first
  // record only. The second record gives up its "\xdb" as carriage control and leaves just a line
  // break, hence the "\r\n" at the end of the bytes expected below.
  write(console, {std::string_view(cursor_to(3, 7)), "\xdb"}, Stay::open);
  ASSERT_EQ(sink.writes.size(), 2u);
  EXPECT_EQ(sink.writes[0], "Title\r\nEnter a large number => ");
  EXPECT_EQ(sink.writes[1], "\x1b[03;07H\r\n");
}

TEST(ConsoleWrite, WriteLongerThanTheBufferKeepsEveryByteInOrder) {
  test::CaptureSink sink;
  Console console(sink, true);
  std::string record = " ";
  // A repeating alphabet rather than one letter, so that a piece lost, doubled or out of order
  // shows in the comparison.
  for (int i = 0; i < 10000; ++i) record += static_cast<char>('a' + i % 26);
  write(console, {" first", record}, Stay::no);
  // Makes sure that the text really outgrew the buffer; otherwise the check of the order would
  // prove nothing.
  EXPECT_GT(sink.writes.size(), 1u);
  EXPECT_EQ(sink.bytes(), "first\r\n" + record.substr(1));
}

// Batching holds the writes until flush; the bytes are those of the writes
// one by one.
TEST(ConsoleBatching, AFrameGoesOutInOneWrite) {
  test::CaptureSink one_by_one, batched;
  Console plain(one_by_one, true), frame(batched, true);
  frame.set_batching(true);
  // Both consoles get the same four writes, so the only difference can be in how they are grouped.
  for (Console* console : {&plain, &frame}) {
    write(*console, {"+\x1b[2J"}, Stay::open);
    for (int i = 0; i < 3; ++i) write(*console, {"\x1b[01;02H|"}, Stay::open);
  }
  EXPECT_TRUE(batched.writes.empty());
  frame.flush();
  EXPECT_EQ(one_by_one.writes.size(), 4u);
  // An ASSERT, since the checks after it make sense only if the frame went out as one piece.
  ASSERT_EQ(batched.writes.size(), 1u);
  EXPECT_EQ(batched.bytes(), one_by_one.bytes());
  frame.flush();
  EXPECT_EQ(batched.writes.size(), 1u);  // nothing held: no empty write
}

// console_batch through the console in use: a frame's writes reach the
// terminal as one, at console_flush; turned off, it hands on what it holds.
TEST(ConsoleBatching, ConsoleBatchHoldsTheWritesUntilFlushed) {
  test::CapturedConsole captured;
  console_batch(true);
  console_write({"+\x1b[2J"}, Stay::open);
  console_write({"\x1b[01;02H|"}, Stay::open);
  console_write({"\x1b[03;04H-"}, Stay::no);
  EXPECT_TRUE(captured.writes().empty());
  console_flush();
  // The "+" became "\r", and each ESC is text because the write before it had the stay marker. The
  // Stay::no of the last write matters only to the write after it, "+held", whose "+" is carriage
  // control again.
  EXPECT_EQ(captured.writes(), std::vector<std::string>{"\r\x1b[2J\x1b[01;02H|\x1b[03;04H-"});
  console_flush();
  EXPECT_EQ(captured.writes().size(), 1u) << "nothing held, nothing written";

  console_write({"+held"}, Stay::no);
  // The second write appears here without a flush; the one after it goes out on its own.
  console_batch(false);
  EXPECT_EQ(captured.writes().size(), 2u) << "turned off, what is held goes out";
  console_write({"+at once"}, Stay::no);
  EXPECT_EQ(captured.writes(),
            (std::vector<std::string>{"\r\x1b[2J\x1b[01;02H|\x1b[03;04H-", "\rheld", "\rat once"}));
}

// A read never waits with the prompt held, in either console state; more
// than the buffer holds goes out in pieces, every byte in order.
TEST(ConsoleBatching, HeldWritesGoOutBeforeAReadAndWhenTheBufferFills) {
  for (bool shared : {true, false}) {
    SCOPED_TRACE(shared ? "one terminal" : "redirected");
    test::CapturedConsole captured(test::Opening::fresh, shared);
    console_batch(true);
    console_write({" Enter a large number => "}, Stay::open);
    console_before_read();
    EXPECT_EQ(captured.bytes(), "Enter a large number => ");
    captured.clear();
    // 100 bytes more than the buffer holds, after the blank, so a part must leave before any
    // flush.
    const std::string record = " " + std::string(Console::buffer_size + 100, 'x');
    console_write({record}, Stay::no);
    // One full piece is out and the remainder is still held; console_flush sends it.
    EXPECT_EQ(captured.writes().size(), 1u);
    console_flush();
    // The read ended the stay marker only where it shares the console's state.
    EXPECT_EQ(captured.bytes(), shared ? "\r\n" + record.substr(1) : record);
    console_batch(false);
  }
}

TEST(ConsoleGlobal, ConsoleUseRoutesTheProgramWideFunctions) {
  test::CaptureSink sink;
  Console captured(sink, true);
  // From here on the program-wide functions work on this object itself, not on a copy, as the
  // address check below shows.
  console_use(captured);
  console_write({" Prompt => "}, Stay::open);
  console_before_read();
  console_write({" Answer"}, Stay::no);
  console_close();
  EXPECT_EQ(&console(), &captured);
  // The shared read cleared the stay marker, so the blank of " Answer" starts a new line; the last
  // "\r\n" comes from the close.
  EXPECT_EQ(sink.bytes(), "Prompt => \r\nAnswer\r\n");
  // Puts another console in use while `captured` still exists; without it the program-wide
  // functions would go on referring to a destroyed object.
  console_init();  // `captured` goes out of scope
}

struct IntCase {
  int value;
  int width;
  int min_digits;
  std::string_view field;
};

TEST(FormatInt, RightJustifiedPaddedOrAsterisks) {
  // min_digits pads with zeros, width then pads with blanks on the left, and the sign takes a
  // place of its own. So -5 with two digits fills width 3 as "-05", but in width 2 the field turns
  // to asterisks, as a cut number would mislead. The smallest int is written as a subtraction
  // because 2147483648 does not fit an int literal.
  const IntCase cases[] = {
      {0, 2, 2, "00"},
      {7, 2, 2, "07"},
      {5, 2, 2, "05"},
      {80, 2, 2, "80"},
      {100, 2, 2, "**"},
      {7, 2, 0, " 7"},
      {32, 2, 0, "32"},
      {0, 2, 0, " 0"},
      {123, 2, 0, "**"},
      {-5, 2, 0, "-5"},
      {-5, 3, 2, "-05"},
      {-5, 2, 2, "**"},
      {-10, 2, 0, "**"},
      {94114, 6, 0, " 94114"},
      {-94114, 6, 0, "-94114"},
      {42, 6, 4, "  0042"},
      {1234567, 6, 0, "******"},
      {5, 1, 0, "5"},
      {5, 2, 3, "**"},
      {-2147483647 - 1, 12, 0, " -2147483648"},
      {2147483647, 12, 12, "002147483647"},
      {-1, 12, 12, "************"},
  };
  for (const IntCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " width " << c.width << " min " << c.min_digits);
    EXPECT_EQ(format_int(c.value, c.width, c.min_digits).view(), c.field);
  }
}

// Two digits up to 99, as on the screen; all the digits from 100 on, for
// larger grids; "**" for a negative number.
TEST(CursorTo, TwoDigitFieldsWidenFrom100) {
  // Negative values give "**" in their own field only; the other field and the sequence around
  // them stay as usual.
  const struct {
    int row, col;
    std::string_view bytes;
  } cases[] = {
      {1, 1, "\x1b[01;01H"},
      {25, 80, "\x1b[25;80H"},
      {0, 0, "\x1b[00;00H"},
      {9, 10, "\x1b[09;10H"},
      {100, 5, "\x1b[100;05H"},
      {99, 99, "\x1b[99;99H"},
      {40, 120, "\x1b[40;120H"},
      {255, 1000, "\x1b[255;1000H"},
      {2147483647, 2147483647, "\x1b[2147483647;2147483647H"},
      {-1, 3, "\x1b[**;03H"},
      {4, -2147483647 - 1, "\x1b[04;**H"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cursor_to(c.row, c.col).view(), c.bytes);
    // The same bytes in place, within the 24 it may use.
    std::string room(25, '#');
    // The longest result, with both numbers at 2147483647, is 2 + 10 + 1 + 10 + 1 = 24 bytes. The
    // returned pointer marks the end, so the length comes from it and not from a terminator.
    const char* end = put_cursor_to(room.data(), c.row, c.col);
    EXPECT_EQ(std::string_view(room.data(), static_cast<std::size_t>(end - room.data())), c.bytes);
    // The 25th byte is a guard: it must still be "#", even after the longest case.
    EXPECT_EQ(room.back(), '#') << c.bytes;
  }
}

}  // namespace
}  // namespace talvenik
