/*
 * Tests the seed prompt from its number parser up to whole programs. parse_seed_field is checked
 * on plain strings; seed_prompt with a given number is checked on a collecting console, where the
 * bytes, the screen they make and the random state can be seen. Typed answers need real standard
 * input, so those tests run the prompt in a child over pipes or a pseudo-terminal and learn the
 * result from its exit status. The expected screens are built by start_up and title.
 */
#include "savers/seed_prompt.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/output/sys.hpp"
#include "support/captured_console.hpp"
#include "support/child_run.hpp"
#include "talvenik/terminal.hpp"
#include "tools/screen_model/screen_model.hpp"

namespace talvenik {
namespace {

using test::CapturedConsole;
using test::Opening;

// CP437 bytes, which is why the child below sets that encoding: its output can then be searched
// for these rows unchanged.
constexpr std::string_view banner[] = {
    "\xC9\xCD\xCD\xBB \xCD\xCB\xCD\xCB\xCD \xCC\xCD\xCE\xCD\xB9 \xBA",
    "\xC8\xCD\xCD\xBC \xCD\xCA\xCD\xCA\xCD \xCC\xCD\xCE\xCD\xB9 \xBA",
};

// 13 characters, the digit and 18 blanks put the bracket in column 33.
std::string title(char number) {
  return std::string("Screen saver ") + number + std::string(18, ' ') +
         "(Remember: Ctrl-C to exit!)";
}

// The start-up write as it reaches the screen on a first run.
std::string start_up(char number, bool with_banner) {
  // Colours, clear and home come first. The prompt at the end has no line end, so the line stays
  // open for the answer.
  std::string bytes = "\x1b[0;1;32;40m\x1b[2J\x1b[H";
  if (with_banner) bytes += std::string(banner[0]) + "\r\n" + std::string(banner[1]) + "\r\n";
  return bytes + title(number) + "\r\nEnter a large number => ";
}

TEST(SeedField, ReadsAWholeNumberFromTheFirst12Characters) {
  struct Case {
    std::string_view line;
    std::optional<std::int32_t> number;
  };
  // An empty or blank field reads as 0, not as a failure, which is how a bare Enter reaches the
  // default seed. The cut to 12 characters comes before the check, so it can rescue a line: in the
  // last two cases the x is the 12th character, then the 13th. The lowest 32-bit value is written
  // as -2147483647 - 1 because 2147483648 does not fit an int.
  const Case cases[] = {
      {"", 0},
      {"            ", 0},
      {"0", 0},
      {"-1", -1},
      {"+7", 7},
      {"  12  ", 12},
      {"94114", 94114},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"000000000012345", 12},            // cut to "000000000012"
      {"          12345", 12},            // cut to ten blanks and "12"
      {"1234567890123 x", std::nullopt},  // "123456789012" is beyond 32 bits
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"abc", std::nullopt},
      {"12a", std::nullopt},
      {"1.5", std::nullopt},
      {"1e5", std::nullopt},
      {"12 34", std::nullopt},  // blanks between digits: not a whole number
      {"- 5", std::nullopt},
      {"-", std::nullopt},
      {"+", std::nullopt},
      {"\t5", std::nullopt},
      {"5          x", std::nullopt},
      {"5           x", 5},  // the x is beyond the field
  };
  for (const Case& c : cases) EXPECT_EQ(parse_seed_field(c.line), c.number) << '"' << c.line << '"';
}

TEST(SeedPrompt, StartUpScreenToTheByte) {
  struct Case {
    char number;
    bool with_banner;
    bool shared_state;
  };
  const Case cases[] = {{'1', false, true}, {'1', false, false}, {'2', true, true},
                        {'2', true, false}, {'3', false, true},  {'4', false, false}};
  for (const Case& c : cases) {
    CapturedConsole captured(Opening::fresh, c.shared_state);
    // Left empty, the span means no banner.
    std::span<const std::string_view> lines;
    if (c.with_banner) lines = banner;
    Random random;
    seed_prompt(captured.console(), random, c.number, lines, 5);
    // A second round is what a failed answer brings: the line of the prompt
    // is still pending, and a separate read left the stay marker in force.
    seed_prompt(captured.console(), random, c.number, lines, 5);
    std::string first = start_up(c.number, c.with_banner);
    // With shared state the blank carriage control ends the pending line as CR LF; with separate
    // states it is printed as a blank.
    std::string again = (c.shared_state ? "\r\n" : " ") + first;
    EXPECT_EQ(captured.writes(), (std::vector<std::string>{first, again})) << c.number;
    EXPECT_EQ(captured.state().continuation, !c.shared_state);
  }
}

// Two consoles exist here: the one the program would use by default and the one passed in. Output
// that went round the parameter would show up in the first.
TEST(SeedPrompt, DrawsOnlyIntoTheConsoleItIsHanded) {
  CapturedConsole program_console;
  test::CaptureSink sink;
  Console out(sink, true);
  Random random;
  EXPECT_EQ(seed_prompt(out, random, '1', {}, 5), 5);
  EXPECT_TRUE(program_console.writes().empty());
  EXPECT_EQ(sink.writes, std::vector<std::string>{start_up('1', false)});
}

TEST(SeedPrompt, ScreenShowsTitleReminderAndPrompt) {
  struct Case {
    bool with_banner;
    int title_row;
  };
  // The two banner rows push the title from row 1 to row 3.
  for (const Case& c : {Case{false, 1}, Case{true, 3}}) {
    CapturedConsole captured(Opening::fresh);
    Random random;
    std::span<const std::string_view> lines;
    if (c.with_banner) lines = banner;
    seed_prompt(captured.console(), random, '2', lines, 1);
    test::ScreenModel screen;
    screen.feed(captured.bytes());
    if (c.with_banner) {
      EXPECT_EQ(screen.row_trimmed(1), banner[0]);
      EXPECT_EQ(screen.row_trimmed(2), banner[1]);
    }
    std::string row = screen.row_trimmed(c.title_row);
    EXPECT_EQ(row.substr(0, 14), "Screen saver 2");
    EXPECT_EQ(row.find('('), 32u);  // column 33
    EXPECT_EQ(screen.row_trimmed(c.title_row + 1), "Enter a large number =>");
    EXPECT_EQ(screen.cursor_row(), c.title_row + 1);
    // The prompt is 24 characters long with its last blank, so the answer starts in column 25.
    EXPECT_EQ(screen.cursor_col(), 25);
    EXPECT_TRUE(screen.at(1, 1).bold);
    EXPECT_EQ(screen.at(1, 1).foreground, 32);
  }
}

TEST(SeedPrompt, GivenNumberSeedsAsIfTyped) {
  struct Case {
    std::int32_t given;
    std::int32_t number;
    std::uint32_t state;
  };
  // A given 0 becomes 94114, but 65536 is kept although its low 16 bits are 0 as well: the test
  // for 0 looks at the whole number. 94114 and 28578 leave the same state, as 94114 - 65536 =
  // 28578.
  const Case cases[] = {
      {0, 94114, 28578}, {94114, 94114, 28578}, {28578, 28578, 28578}, {-1, -1, 65535},
      {1, 1, 1},         {65536, 65536, 0}};
  for (const Case& c : cases) {
    CapturedConsole captured(Opening::fresh);
    Random random;
    EXPECT_EQ(seed_prompt(captured.console(), random, '1', {}, c.given), c.number);
    EXPECT_EQ(random.state(), c.state) << c.given;
  }
}

// The prompt in a child reading real standard input; the exit status says
// whether it returned `expected`.
test::ChildResult prompt_in_child(std::string input, std::int32_t expected, test::Via via,
                                  bool with_banner = false) {
  test::ChildOptions options;
  options.via = via;
  options.input = std::move(input);
  options.timeout_seconds = 10;
  return test::run_child(
      [=] {
        // The name is what the end-of-input message starts with. The terminal and console are set
        // up before console() is used.
        set_program_name("saver2");
        terminal_init(Encoding::cp437);
        console_init();
        Random random;
        std::span<const std::string_view> lines;
        if (with_banner) lines = banner;
        // 10 marks a wrong number, apart from the 1 with which the program ends itself when input
        // runs out.
        return seed_prompt(console(), random, '2', lines) == expected ? 0 : 10;
      },
      options);
}

// Counts overlapping matches too, since the search goes on one character after the last hit.
std::size_t count(const std::string& text, std::string_view piece) {
  std::size_t n = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
    ++n;
  return n;
}

TEST(SeedPrompt, AsksAgainUntilAWholeNumberIsTyped) {
  struct Case {
    std::string input;
    std::int32_t number;
    std::size_t screens;
  };
  // Each refused line costs one more screen: "abc" and "1.5" before "7" make three. "99999999999"
  // fits the 12 characters but not 32 bits, so it is refused too.
  const Case cases[] = {
      {"\n", 94114, 1},           {"0\n", 94114, 1},       {"28578\n", 28578, 1},
      {"  -12  \n", -12, 1},      {"abc\n1.5\n7\n", 7, 3}, {"12 34\n\n", 94114, 2},
      {"99999999999\n3\n", 3, 2},
  };
  for (test::Via via : {test::Via::pipes, test::Via::pty}) {
    for (const Case& c : cases) {
      test::ChildResult result = prompt_in_child(c.input, c.number, via, true);
      EXPECT_EQ(result.exit_code, 0) << c.input;
      EXPECT_EQ(count(result.out, "Screen saver 2"), c.screens) << c.input;
      // A failed answer redraws the banner too.
      EXPECT_EQ(count(result.out, banner[0]), c.screens) << c.input;
    }
  }
}

TEST(SeedPrompt, RedrawBytesInBothConsoleStates) {
  // Over pipes the read keeps its own state and the redraw starts with a blank; on a terminal the
  // state is shared and it starts with CR LF.
  std::string first = start_up('2', false);
  test::ChildResult pipes = prompt_in_child("x\n5\n", 5, test::Via::pipes);
  EXPECT_EQ(pipes.out, first + " " + first);
  test::ChildResult pty = prompt_in_child("x\n5\n", 5, test::Via::pty);
  EXPECT_EQ(pty.out, first + "\r\n" + first);
}

// Ctrl-D on a terminal ends the input only for that read.
TEST(SeedPrompt, EndOfInputOnATerminalAsksAgain) {
  // The literal is split because a hex escape takes in every hex digit that follows: "\x045" would
  // be the single character 0x45.
  test::ChildResult result = prompt_in_child(
      "\x04"
      "5\n",
      5, test::Via::pty);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(count(result.out, "Screen saver 2"), 2u);
}

// Without a terminal the end of input is final: asking again would redraw
// for ever.
TEST(SeedPrompt, EndOfInputWithoutATerminalEndsTheProgram) {
  // No input at all, a refused line, and a refused line without a line feed must all end the same
  // way.
  for (std::string input : {"", "abc\n", "abc"}) {
    // The expected number plays no part: had the prompt returned, the status would be 0 or 10, not
    // 1.
    test::ChildResult result = prompt_in_child(input, 0, test::Via::pipes);
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.err, "saver2: end of input at the seed prompt\n");
    EXPECT_EQ(result.out.substr(result.out.size() - 2), "\r\n");  // the prompt's line closed
  }
}

}  // namespace
}  // namespace talvenik
