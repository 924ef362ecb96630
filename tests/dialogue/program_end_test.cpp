// Every way the library ends a program, with its exit status, seen in the
// test's own process through the input and ending hooks.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <csignal>

#include "support/captured_console.hpp"
#include "support/child_options.hpp"
#include "support/child_run.hpp"
#include "support/in_process.hpp"
#include "support/temp_files.hpp"
#include "talvenik/choose_format.hpp"
#include "talvenik/detect_format.hpp"
#include "talvenik/dialogue_version.hpp"
#include "talvenik/file_control.hpp"
#include "talvenik/fixed_text.hpp"
#include "talvenik/output.hpp"
#include "talvenik/program_end.hpp"
#include "talvenik/read_answer.hpp"
#include "talvenik/screen_state.hpp"
#include "talvenik/stop.hpp"
#include "talvenik/terminal.hpp"
#include "talvenik/units.hpp"
#include "talvenik/version.hpp"

namespace talvenik {
namespace {

constexpr int unit = 7;

// `last_shown` is matched against the end of the captured bytes, so an empty one, as for the
// run-time error, matches anything and that case rests on its status alone. With `typed` empty, a
// question that reads meets the end of input.
struct EndCase {
  const char* how;
  std::vector<std::string> typed;
  std::function<void(const test::TempFolder&)> run;
  int status;
  std::string last_shown;
};

// Returns void because ASSERT_EQ needs it; a failed open leaves only this helper, and the caller's
// routine goes on.
void open_input(const test::TempFolder& folder, std::string_view lines) {
  test::write_file(folder.file("data.dat"), lines);
  ASSERT_EQ(unit_open(unit, folder.file("data.dat"), OpenKind::existing, Access::sequential, 8192),
            0);
}

void ask() {
  FixedText<10> answer;
  read_answer("Q", answer);
}

void open_missing(std::string_view code) {
  FixedText<40> name("no-such-file.dat");
  file_control(unit, name, 0, code);
}

const EndCase end_cases[] = {
    {"the user's \"/\" answer", {"/"}, [](auto&) { ask(); }, 0, " \r\n"},
    {"the program's own closing message",
     {},
     [](auto&) {
       FixedText<1> answer;
       read_answer("/Bye", answer);
     },
     0,
     "Bye \a\r\n \r\n"},
    {"\"*O\" on a missing file", {}, [](auto&) { open_missing("*O"); }, 1, "Exit \a\r\n \r\n"},
    {"\"*N\" on a missing file", {}, [](auto&) { open_missing("*N"); }, 1, "Exit \a\r\n \r\n"},
    {"a data file in EMBR5 format",
     {},
     [](const test::TempFolder& folder) {
       open_input(folder, "EMBR5 FORMAT\r\n");
       char code = ' ';
       detect_format(unit, code);
     },
     1,
     "File is EMBR5 FORMAT \a\r\n \r\n"},
    {"S at the format menu",
     {"s"},
     [](const test::TempFolder& folder) {
       open_input(folder, "some text\r\n");
       char code = ' ';
       choose_format(unit, code);
     },
     1,
     "Reformat column file with Program MORV \a\r\n \r\n"},
    {"end of keyboard input", {}, [](auto&) { ask(); }, 1, "Q => "},
    {"a run-time error", {}, [](auto&) { stop_with_error("cannot go on"); }, 1, ""},
};

TEST(ProgramEnd, EachEndHasItsStatus) {
  terminal_init(Encoding::cp437);
  // Colours left on by an earlier test in this process could add bytes the cases do not expect.
  screen_state = {};
  for (const EndCase& c : end_cases) {
    SCOPED_TRACE(c.how);
    test::TempFolder folder;
    test::CapturedConsole screen;
    test::ScriptedKeyboard keyboard(c.typed);
    test::CatchProgramEnd catcher;
    // No case expects -1, so a routine that returns instead of ending the program fails the status
    // comparison.
    int status = -1;
    try {
      c.run(folder);
    } catch (const test::ProgramEnded& ended) {
      status = ended.status;
    }
    // The cases that open data.dat share one unit. Closing it here, whichever way the case ended,
    // frees it for the next while the folder still exists.
    unit_close(unit, true);
    EXPECT_EQ(status, c.status);
    EXPECT_TRUE(screen.bytes().ends_with(c.last_shown)) << screen.bytes();
  }
}

// Long work between questions sees the signal, stops early, and the next
// question ends the program by it.
TEST(ProgramEnd, AnEndingSignalIsSeenBeforeTheNextQuestion) {
  // The child's exit codes name the step that failed: 3, a signal pending before one was raised;
  // 4, the raised one not seen at once; 5, the question answered instead of ending the program.
  const test::ChildResult result = test::run_child(
      [] {
        terminal_init(Encoding::cp437);
        console_init();
        if (ending_signal_pending() != 0) return 3;
        raise(SIGTERM);
        int steps = 0;
        while (ending_signal_pending() == 0 && steps < 1000) ++steps;
        // raise() returns only after the handler has run, so the loop must stop before its first
        // step; 1000 merely bounds it.
        if (ending_signal_pending() != SIGTERM || steps != 0) return 4;
        // A line is waiting on the input, so the question could be answered; the signal must win
        // over it.
        ask();
        return 5;
      },
      test::child_options("never read\n"));
  EXPECT_EQ(result.signal, SIGTERM) << "exit " << result.exit_code;
}

TEST(ProgramEnd, TheVersionIsTheLibrarys) {
  EXPECT_EQ(dialogue_version(), talvenik_version);
}

}  // namespace
}  // namespace talvenik
