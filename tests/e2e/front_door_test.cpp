// The front door and the options it turns on, on a pseudo-terminal as a
// user has one: any key ends, the user's screen comes back, the picture
// fits the window and follows its resizes, and the output suits the
// terminal's colours and character set.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "front_door.hpp"
#include "support/child_setup.hpp"
#include "support/pty_session.hpp"
#include "tools/screen_model/screen_model.hpp"

namespace talvenik::test {
namespace {

using Clock = std::chrono::steady_clock;

struct KeyedRun {
  ChildResult result;
  size_t key_at = 0;  // the output's size when the key was typed
  double seconds_to_end = 0;
};

// Runs the saver inside the shell's part, on a terminal that echoes, and
// types `key` once the picture is being drawn.
KeyedRun run_until_key(const Invocation& run, const std::string& key) {
  std::vector<std::string> argv = {"/bin/sh", "-c", around_the_saver(), "sh"};
  argv.insert(argv.end(), run.argv.begin(), run.argv.end());
  ChildOptions options = user_terminal();
  options.echo = true;
  PtySession session(argv, options);
  KeyedRun keyed;
  EXPECT_TRUE(session.read_until_text(user_text, 10)) << run.name;
  EXPECT_TRUE(read_draws(session, user_text.size(), 20, 10)) << run.name << ": no picture";
  keyed.key_at = session.output().size();
  session.type(key);
  auto typed = Clock::now();
  keyed.result = session.finish(10);
  keyed.seconds_to_end = std::chrono::duration<double>(Clock::now() - typed).count();
  return keyed;
}

// Expects the bytes to leave the user's screen showing: the main screen with
// user_text on top, the cursor shown and the colours as they were.
void expect_users_screen(const std::string& out) {
  ScreenModel screen;
  screen.feed(out, true);
  EXPECT_FALSE(screen.on_alternate_screen());
  EXPECT_TRUE(screen.cursor_visible());
  EXPECT_EQ(screen.row_trimmed(1), user_text);
  EXPECT_EQ(screen.current_foreground(), Cell{}.foreground);
  EXPECT_EQ(screen.current_background(), Cell{}.background);
}

TEST_F(FrontDoor, AnyKeyEndsWithinASecondAndKeepsTheTerminalsModes) {
  struct Case {
    Invocation run;
    std::string key;
  };
  std::vector<Case> cases;
  // Ctrl-S too: the keys are read without flow control, which would hold
  // every write until Ctrl-Q.
  for (const Invocation& run : interactive_runs())
    for (const char* key : {"q", "\x13"}) cases.push_back({run, key});
  // Esc alone, space, Enter, Ctrl-D and a mouse click (X10 report).
  for (const char* key : {"\x1b", " ", "\r", "\x04", "\x1b[M !!"})
    cases.push_back({talvenik_running("shadewalk"), key});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.run.name + ", key " + std::to_string(static_cast<unsigned char>(c.key[0])));
    KeyedRun keyed = run_until_key(c.run, c.key);
    EXPECT_FALSE(keyed.result.timed_out);
    EXPECT_EQ(keyed.result.exit_code, 0);
    EXPECT_LT(keyed.seconds_to_end, 1.0);
    std::string after_key = keyed.result.out.substr(keyed.key_at);
    EXPECT_NE(after_key.find("modes kept"), std::string::npos) << after_key;
    // The terminal echoes: a key that reached it would show.
    if (c.key == "q") {
      EXPECT_EQ(after_key.find('q'), std::string::npos);
    }
  }
}

TEST_F(FrontDoor, TheAlternateScreenGivesTheUsersScreenBack) {
  for (const Invocation& run : interactive_runs()) {
    SCOPED_TRACE(run.name);
    KeyedRun keyed = run_until_key(run, "q");
    expect_users_screen(keyed.result.out);
    ScreenModel screen;
    screen.feed(keyed.result.out, true);
    EXPECT_EQ(screen.row_trimmed(2), "modes kept");
    EXPECT_EQ(screen.row_trimmed(3), "status 0");
    for (int row = 4; row <= ScreenModel::rows; ++row)
      EXPECT_EQ(screen.row_trimmed(row), "") << "row " << row;
    EXPECT_EQ(screen.cursor_row(), 4);
    EXPECT_EQ(screen.cursor_col(), 1);
  }
}

// Seeded runs that end by themselves, fast.
std::vector<Invocation> fitted_runs() {
  const std::vector<std::string> options = {"--seed", "5", "--steps", "20000", "--rate", "1000000"};
  std::vector<std::string> fitted = options;
  fitted.push_back("--fit");
  std::vector<Invocation> runs;
  for (const std::string& saver : one_of_each_kind())
    runs.push_back(talvenik_running(saver, options));
  for (const std::string& saver : one_of_each_kind())
    runs.push_back(program_running(saver, fitted));
  return runs;
}

TEST_F(FrontDoor, FitDrawsTheWholeWindowAndNothingBeyondIt) {
  for (const Invocation& run : fitted_runs()) {
    SCOPED_TRACE(run.name);
    ChildResult wide = run_program(run.argv, user_terminal(40, 120));
    EXPECT_EQ(wide.exit_code, 0);
    Reach reach = reach_of(wide.out);
    EXPECT_GT(reach.cols, 80);
    EXPECT_GT(reach.rows, 25);
    // Down to the smallest window the walk is drawn in.
    for (auto [rows, cols] : {std::pair{20, 60}, std::pair{10, 20}}) {
      SCOPED_TRACE(std::to_string(cols) + " x " + std::to_string(rows));
      ChildResult small = run_program(run.argv, user_terminal(rows, cols));
      EXPECT_EQ(small.exit_code, 0);
      reach = reach_of(small.out);
      EXPECT_LE(reach.cols, cols);
      EXPECT_LE(reach.rows, rows);
      ScreenModel screen(rows, cols);
      screen.feed(small.out, true);
      EXPECT_EQ(screen.scrolls(), 0);
      std::vector<Item> draws = draws_in(small.out);
      EXPECT_GT(draws.size(), 1000u);
      // The front door draws there with auto-wrap off.
      const bool last_cell_drawn = small.out.starts_with("\x1b[?1049h\x1b[?25l\x1b[?1000h\x1b[?7l");
      for (const Item& draw : draws)
        ASSERT_FALSE(draw.row == rows && draw.col == cols && !last_cell_drawn)
            << "a draw in the last cell";
    }
  }
}

// The output from the first clear of the screen at or after byte `from`.
std::string from_first_clear(const std::string& out, size_t from) {
  size_t clear = out.find("\x1b[2J", from);
  return clear == std::string::npos ? std::string() : out.substr(clear);
}

bool lower_case_contains(std::string text, const std::string& word) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  return text.find(word) != std::string::npos;
}

TEST_F(FrontDoor, FitStartsAgainAtEachNewSize) {
  const std::vector<std::string> paced = {"--seed", "5", "--rate", "20000"};
  for (const std::string& saver : one_of_each_kind()) {
    const Invocation run = talvenik_running(saver, paced);
    SCOPED_TRACE(run.name);
    PtySession session(run.argv, user_terminal(25, 80));
    ASSERT_TRUE(read_draws(session, 0, 20, 10)) << "no picture";

    size_t mark = session.output().size();
    session.resize(40, 120);
    EXPECT_TRUE(session.read_until(
        [&](const std::string& out) { return reach_of(from_first_clear(out, mark)).cols > 80; },
        10))
        << "nothing drawn beyond column 80 after the window grew to 120 x 40";

    mark = session.output().size();
    session.resize(20, 60);
    EXPECT_TRUE(session.read_until(
        [&](const std::string& out) { return draws_since(from_first_clear(out, mark), 0) >= 200; },
        10))
        << "no new picture after the window shrank to 60 x 20";
    Reach reach = reach_of(from_first_clear(session.output(), mark));
    EXPECT_LE(reach.cols, 60);
    EXPECT_LE(reach.rows, 20);

    // Too small: a message, no picture, and a key still ends it.
    session.resize(8, 15);
    session.read_for(0.5);
    mark = session.output().size();
    session.read_for(0.5);
    EXPECT_EQ(draws_since(session.output(), mark), 0u) << "drawing in a 15 x 8 window";
    EXPECT_TRUE(lower_case_contains(session.output(), "small"));
    session.type("q");
    ChildResult result = session.finish(5);
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.exit_code, 0);
  }
}

// The message fits the window's width in whole words, the size needed on
// a second line where it does not fit on the first.
TEST_F(FrontDoor, TooSmallSaysSoInWholeWords) {
  const struct {
    int rows, cols;
    std::string shown, below;
  } cases[] = {{5, 80, "Too small: 20 x 10 at least", ""},
               {12, 19, "Too small: 20 x 10", ""},
               {8, 15, "Too small", "20 x 10"},
               {8, 10, "Too small", "20 x 10"},
               {1, 15, "Too small", ""},
               {8, 8, "", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.cols) + " x " + std::to_string(c.rows));
    PtySession session(talvenik_running("saver1").argv, user_terminal(c.rows, c.cols));
    ASSERT_TRUE(session.read_until_text("\x1b[H", 10));
    session.read_for(0.2);
    ScreenModel screen(c.rows, c.cols);
    screen.feed(session.output(), true);
    EXPECT_EQ(screen.row_trimmed(1), c.shown);
    if (c.rows > 1) {
      EXPECT_EQ(screen.row_trimmed(2), c.below);
    }
    session.type("q");
    EXPECT_EQ(session.finish(5).exit_code, 0);
  }
}

// A record's carriage control written as text: the "+" of a clear, or the
// blank in front of saver3's field.
std::string stray_bytes(const std::string& out) {
  for (const char* stray : {"+\x1b[", " \x1b[0;7;1;33;40m"})
    if (out.find(stray) != std::string::npos) return stray;
  return "";
}

TEST_F(FrontDoor, ANewPictureWritesNoStrayByte) {
  const std::vector<std::string> paced = {"--seed", "5", "--rate", "20000"};
  for (const std::string& saver : one_of_each_kind()) {
    SCOPED_TRACE(saver + " resized");
    PtySession session(talvenik_running(saver, paced).argv, user_terminal(25, 80));
    ASSERT_TRUE(read_draws(session, 0, 20, 10)) << "no picture";
    for (auto [rows, cols] : {std::pair{30, 100}, std::pair{25, 80}}) {
      size_t mark = session.output().size();
      session.resize(rows, cols);
      ASSERT_TRUE(session.read_until(
          [&](const std::string& out) { return draws_since(from_first_clear(out, mark), 0) > 20; },
          10));
    }
    session.type("q");
    ChildResult result = session.finish(5);
    EXPECT_EQ(stray_bytes(result.out), "");
  }
  SCOPED_TRACE("--cycle");
  PtySession session({front_door(), "--cycle", "1", "--rate", "20000"}, user_terminal());
  session.read_until(
      [](const std::string& out) {
        size_t clears = 0;
        for (size_t at = out.find("\x1b[2J"); at != std::string::npos;
             at = out.find("\x1b[2J", at + 1))
          ++clears;
        return clears >= 3;
      },
      10);
  session.type("q");
  ChildResult result = session.finish(5);
  EXPECT_EQ(stray_bytes(result.out), "");
}

// Seeded short runs, fast, with `extra` options.
std::vector<Invocation> short_runs(const std::vector<std::string>& extra) {
  std::vector<std::string> options = {"--seed", "5", "--steps", "3000", "--rate", "1000000"};
  options.insert(options.end(), extra.begin(), extra.end());
  std::vector<Invocation> runs;
  for (const std::string& saver : one_of_each_kind())
    runs.push_back(talvenik_running(saver, options));
  return runs;
}

TEST_F(FrontDoor, ColorsOnlyWhereTheTerminalAndTheUserWantThem) {
  const struct {
    const char* name;
    std::vector<std::string> options;
    std::vector<std::string> env;
    bool colored;
  } cases[] = {
      {"as the user has it", {}, {}, true},
      {"NO_COLOR=1", {}, {"NO_COLOR=1"}, false},
      {"--color=never", {"--color=never"}, {}, false},
      {"--color=always under NO_COLOR=1", {"--color=always"}, {"NO_COLOR=1"}, true},
  };
  // The savers' own programs only: talvenik does not draw on a dumb terminal.
  for (const std::string& saver : one_of_each_kind()) {
    SCOPED_TRACE(saver + ", TERM=dumb");
    ChildResult r = run_saver(saver, {"--seed", "5", "--steps", "3000", "--color=auto"},
                              user_terminal(25, 80, {"TERM=dumb"}));
    EXPECT_EQ(r.exit_code, 0);
    std::vector<std::string> colors = color_sequences(r.out);
    EXPECT_TRUE(colors.empty()) << colors.front();
  }
  for (const auto& c : cases) {
    std::vector<Invocation> runs = short_runs(c.options);
    std::vector<std::string> auto_color = {"--seed", "5", "--steps", "3000", "--color=auto"};
    auto_color.insert(auto_color.end(), c.options.begin(), c.options.end());
    runs.push_back(program_running("saver3", auto_color));
    for (const Invocation& run : runs) {
      SCOPED_TRACE(run.name + ", " + c.name);
      ChildResult r = run_program(run.argv, user_terminal(25, 80, c.env));
      EXPECT_EQ(r.exit_code, 0);
      std::vector<std::string> colors = color_sequences(r.out);
      if (c.colored) {
        EXPECT_FALSE(colors.empty());
      } else {
        EXPECT_TRUE(colors.empty()) << colors.front();
      }
      EXPECT_GT(draws_in(r.out).size(), 1000u) << "the glyphs alone are drawn";
    }
  }
}

TEST_F(FrontDoor, PlainLocaleGivesAsciiOnly) {
  const std::string ascii_glyphs = " .:%#+-|/\\";
  const struct {
    const char* name;
    std::vector<std::string> options;
    std::vector<std::string> env;
  } cases[] = {
      {"LANG=C", {}, {"LANG=C", "LC_ALL=", "LC_CTYPE="}},
      {"LC_ALL=C", {}, {"LC_ALL=C"}},
      {"--charset=ascii in a UTF-8 locale", {"--charset=ascii"}, {}},
  };
  for (const auto& c : cases) {
    for (const Invocation& run : short_runs(c.options)) {
      SCOPED_TRACE(run.name + ", " + c.name);
      ChildResult r = run_program(run.argv, user_terminal(25, 80, c.env));
      EXPECT_EQ(r.exit_code, 0);
      EXPECT_EQ(non_ascii_bytes(r.out), "");
      std::vector<Item> draws = draws_of(read_items(r.out));
      EXPECT_GT(draws.size(), 1000u);
      for (const Item& draw : draws) {
        ASSERT_NE(ascii_glyphs.find(static_cast<char>(draw.glyph)), std::string::npos)
            << "glyph '" << draw.glyph << "' at " << draw.row << ", " << draw.col;
      }
    }
  }
  // A UTF-8 locale, and one whose name says UTF-8 but is not installed.
  for (const std::vector<std::string>& env :
       std::vector<std::vector<std::string>>{{}, {"LANG=xx_YY.UTF-8", "LC_ALL=", "LC_CTYPE="}}) {
    for (const Invocation& run : short_runs({})) {
      SCOPED_TRACE(run.name + " in a UTF-8 locale" + (env.empty() ? "" : ", " + env[0]));
      ChildResult r = run_program(run.argv, user_terminal(25, 80, env));
      EXPECT_NE(non_ascii_bytes(r.out), "") << "no UTF-8 glyphs";
    }
  }
}

// The charset option names what --cp437 and the default give the savers'
// own programs.
TEST(OwnPrograms, CharsetOptionMatchesTheirEncodings) {
  for (const std::string& saver : one_of_each_kind()) {
    const std::vector<std::string> seeded = {"--seed", "5", "--steps", "500"};
    auto run = [&](std::vector<std::string> extra) {
      extra.insert(extra.begin(), seeded.begin(), seeded.end());
      return run_program(program_running(saver, extra).argv, user_terminal()).out;
    };
    EXPECT_EQ(run({"--charset=cp437"}), run({"--cp437"})) << saver;
    EXPECT_EQ(run({"--charset=utf8"}), run({})) << saver;
  }
}

// At the size the programs were made for, --fit changes no byte.
TEST(Fit, AtTwentyFiveByEightyTheBytesAreTheSame) {
  for (const std::string& saver : roster_savers()) {
    for (Via via : {Via::pty, Via::pipes}) {
      SCOPED_TRACE(saver + (via == Via::pty ? " on a 80 x 25 terminal" : " over pipes"));
      ChildOptions options = user_terminal();
      options.via = via;
      const std::vector<std::string> seeded = {"--seed", "5", "--steps", "500"};
      std::vector<std::string> fitted = seeded;
      fitted.push_back("--fit");
      ChildResult plain = run_saver(saver, seeded, options);
      ChildResult fit = run_saver(saver, fitted, options);
      EXPECT_EQ(fit.exit_code, 0) << fit.err;
      EXPECT_EQ(fit.out, plain.out);
    }
  }
}

// What a job-control shell does around a saver, as a child body: prints
// user_text, runs the saver as the terminal's foreground job and says its
// pid (or, not `foreground`, runs it in a background group); when the job
// stops, takes the terminal back, says whether the modes
// are the shell's, and continues the job once a line is typed; at the end
// says the same and how the job ended.
int job_control_shell(const std::vector<std::string>& argv, bool foreground = true) {
  signal(SIGTTOU, SIG_IGN);  // the shell sets the foreground group from the background
  std::printf("%s\r\n", user_text.c_str());
  std::fflush(stdout);
  termios shell{};
  tcgetattr(STDIN_FILENO, &shell);
  auto modes_kept = [&] {
    termios now{};
    tcgetattr(STDIN_FILENO, &now);
    return std::memcmp(&now, &shell, sizeof now) == 0;
  };
  std::function<void()> exec_job = exec_in_child(argv, "job_control_shell");
  pid_t job = fork();
  if (job == 0) {
    setpgid(0, 0);
    if (foreground) tcsetpgrp(STDIN_FILENO, getpid());
    signal(SIGTTOU, SIG_DFL);
    exec_job();
  }
  setpgid(job, job);
  if (foreground) tcsetpgrp(STDIN_FILENO, job);
  std::printf("job %d\r\n", static_cast<int>(job));
  std::fflush(stdout);
  int status = 0;
  while (waitpid(job, &status, WUNTRACED) == job && WIFSTOPPED(status)) {
    tcsetpgrp(STDIN_FILENO, getpgrp());
    std::printf("stopped, modes %s\r\n", modes_kept() ? "kept" : "changed");
    std::fflush(stdout);
    char line[16];
    if (read(STDIN_FILENO, line, sizeof line) <= 0) return 20;
    tcsetpgrp(STDIN_FILENO, job);
    kill(-job, SIGCONT);
  }
  tcsetpgrp(STDIN_FILENO, getpgrp());
  std::printf("modes %s\r\n", modes_kept() ? "kept" : "changed");
  if (WIFSIGNALED(status)) std::printf("signal %d\r\n", WTERMSIG(status));
  if (WIFEXITED(status)) std::printf("status %d\r\n", WEXITSTATUS(status));
  return 0;
}

// Reads until the shell has said a whole line from `start` on.
bool read_said(PtySession& session, const std::string& start, double seconds) {
  return session.read_until(
      [&](const std::string& out) {
        size_t at = out.find(start);
        return at != std::string::npos && out.find("\r\n", at) != std::string::npos;
      },
      seconds);
}

// The job's pid, once the shell has said it.
pid_t job_of(PtySession& session) {
  if (!read_said(session, "job ", 10)) return -1;
  return std::stoi(session.output().substr(session.output().find("job ") + 4));
}

TEST_F(FrontDoor, ASignalEndsItWithTheUsersScreenAndModesBack) {
  for (int signal_number : {SIGTERM, SIGHUP, SIGINT}) {
    for (const std::string& saver : one_of_each_kind()) {
      SCOPED_TRACE(saver + " " + strsignal(signal_number));
      std::vector<std::string> argv = talvenik_running(saver).argv;
      PtySession session([&] { return job_control_shell(argv); }, user_terminal());
      pid_t job = job_of(session);
      ASSERT_GT(job, 0);
      size_t from = session.output().size();
      ASSERT_TRUE(read_draws(session, from, 20, 10)) << "no picture";
      kill(job, signal_number);
      ChildResult result = session.finish(5);
      EXPECT_FALSE(result.timed_out);
      std::string ending = result.out.substr(result.out.rfind("modes"));
      EXPECT_TRUE(ending.starts_with("modes kept")) << ending;
      expect_users_screen(result.out);
    }
  }
}

// Every signal whose default action would end it ends it with the user's
// screen and modes back, by the signal.
TEST_F(FrontDoor, EverySignalThatWouldEndItGivesTheTerminalBackFirst) {
  const std::vector<std::string> options = {"--seed", "5", "--any-key", "--alt-screen"};
  for (int signal_number : {SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGPWR, SIGIO,
                            SIGRTMIN + 1, SIGRTMAX}) {
    for (const Invocation& run : {talvenik_running(first_saver(Seeding::clock)),
                                  program_running(first_saver(Seeding::bounce), options)}) {
      SCOPED_TRACE(run.name + " " + strsignal(signal_number));
      PtySession session([&] { return job_control_shell(run.argv); }, user_terminal());
      pid_t job = job_of(session);
      ASSERT_GT(job, 0);
      ASSERT_TRUE(read_draws(session, session.output().size(), 20, 10)) << "no picture";
      kill(job, signal_number);
      ChildResult result = session.finish(5);
      EXPECT_FALSE(result.timed_out);
      std::string ending = result.out.substr(result.out.rfind("modes"));
      EXPECT_EQ(ending, "modes kept\r\nsignal " + std::to_string(signal_number) + "\r\n");
      expect_users_screen(result.out);
    }
  }
}

// On a terminal that stopped reading, the first Ctrl-C waits its bounded
// while for the bytes of the way out; a second one ends the program at
// once, but with the terminal's settings put back first.
TEST_F(FrontDoor, ASecondCtrlCWhileTheTerminalIsBehindStillGivesTheModesBack) {
  const std::vector<std::string> options = {"--seed", "5", "--any-key", "--alt-screen"};
  for (const Invocation& run :
       {talvenik_running(first_saver(Seeding::prompt), {"--rate", "1000000"}),
        program_running(first_saver(Seeding::bounce), options)}) {
    SCOPED_TRACE(run.name);
    PtySession session([&] { return job_control_shell(run.argv); }, user_terminal());
    pid_t job = job_of(session);
    ASSERT_GT(job, 0);
    ASSERT_TRUE(read_draws(session, session.output().size(), 20, 10)) << "no picture";
    // Not read from now on, the terminal fills up and the job's write waits.
    for (int tries = 0; tries < 500 && process_state(job) != 'S'; ++tries) usleep(10000);
    usleep(200000);
    kill(job, SIGINT);
    usleep(300000);  // inside the first one's bounded second
    kill(job, SIGINT);
    ChildResult result = session.finish(5);
    EXPECT_FALSE(result.timed_out);
    std::string ending = result.out.substr(result.out.rfind("modes"));
    EXPECT_EQ(ending, "modes kept\r\nsignal 2\r\n");
  }
}

// Started in the background it waits to be brought to the foreground, as
// full-screen programs do, and the ending signals still end it: timeout(1)
// sends SIGTERM and SIGCONT after two seconds.
TEST_F(FrontDoor, InTheBackgroundItWaitsAndSigtermEndsIt) {
  const std::string timeout = find_tool("timeout");
  ASSERT_FALSE(timeout.empty()) << "timeout (coreutils) is missing";
  std::vector<std::string> argv = {timeout, "2", front_door(), "--seed", "1", "saver3"};
  PtySession session([&] { return job_control_shell(argv, false); }, user_terminal());
  ASSERT_GT(job_of(session), 0);
  ChildResult result = session.finish(6);
  EXPECT_FALSE(result.timed_out) << "still there after 6 s";
  EXPECT_NE(result.out.find("modes kept\r\nstatus 124"), std::string::npos) << result.out;
  EXPECT_EQ(draws_in(result.out).size(), 0u) << "drawn from the background";
}

// `talvenik &` in an interactive bash, then `kill %1`: bash sends SIGTERM and
// SIGCONT to the stopped job, which ends by the signal.
TEST_F(FrontDoor, BackgroundedByTheShellKillEndsIt) {
  const std::string bash = find_tool("bash");
  ASSERT_FALSE(bash.empty()) << "bash is missing";
  ChildOptions options = user_terminal(25, 80, {"PS1=$ ", "HOME=/nonexistent"});
  options.echo = true;
  PtySession session({bash, "--norc", "--noprofile", "-i"}, options);
  ASSERT_TRUE(session.read_until_text("$ ", 10)) << "no prompt";
  size_t from = session.output().size();
  session.type(front_door() +
               " shadewalk & sleep 1; jobs; kill %1; sleep 1; jobs; echo ended$((6 * 7))\r");
  ASSERT_TRUE(session.read_until_text("ended42", 6, from)) << session.output().substr(from);
  std::string said = session.output().substr(from);
  EXPECT_NE(said.find("Stopped"), std::string::npos) << "not stopped in the background\n" << said;
  EXPECT_NE(said.find("Terminated"), std::string::npos) << "kill %1 did not end it\n" << said;
  session.type("exit\r");
  session.finish(5);
}

TEST_F(FrontDoor, StoppedItGivesTheScreenBackAndContinuedItDrawsAgain) {
  for (const std::string& saver : one_of_each_kind()) {
    SCOPED_TRACE(saver);
    std::vector<std::string> argv = talvenik_running(saver).argv;
    PtySession session([&] { return job_control_shell(argv); }, user_terminal());
    pid_t job = job_of(session);
    ASSERT_GT(job, 0);
    ASSERT_TRUE(read_draws(session, session.output().size(), 20, 10)) << "no picture";

    kill(job, SIGTSTP);
    ASSERT_TRUE(read_said(session, "stopped, modes ", 5));
    std::string stopped = session.output();
    EXPECT_NE(stopped.find("stopped, modes kept"), std::string::npos);
    {
      SCOPED_TRACE("while stopped");
      expect_users_screen(stopped);
    }

    session.type("fg\r");
    EXPECT_TRUE(read_draws(session, stopped.size(), 20, 10)) << "no picture after SIGCONT";
    session.type("q");
    ChildResult result = session.finish(5);
    EXPECT_FALSE(result.timed_out);
    std::string ending = result.out.substr(result.out.rfind("modes"));
    EXPECT_TRUE(ending.starts_with("modes kept\r\nstatus 0")) << ending;
    EXPECT_EQ(stray_bytes(result.out.substr(stopped.size())), "") << "in the picture after fg";
  }
}

// Stopped and continued, the picture starts again with its box.
TEST_F(FrontDoor, StoppedAndContinuedTheBoxComesBack) {
  std::vector<std::string> argv =
      talvenik_running("saver1", {"--message", "back at 3", "--rate", "20000"}).argv;
  PtySession session([&] { return job_control_shell(argv); }, user_terminal());
  pid_t job = job_of(session);
  ASSERT_GT(job, 0);
  ASSERT_TRUE(session.read_until_text("back at 3", 10)) << "no box";
  kill(job, SIGTSTP);
  ASSERT_TRUE(read_said(session, "stopped, modes ", 5));
  const size_t stopped = session.output().size();
  session.type("fg\r");
  EXPECT_TRUE(session.read_until_text("back at 3", 10, stopped)) << "no box after fg";
  EXPECT_TRUE(read_draws(session, stopped, 50, 10)) << "no picture after fg";
  session.type("q");
  EXPECT_EQ(session.finish(5).exit_code, 0);
}

// `true | talvenik`: standard input is at its end, so the keys come from the
// terminal, read raw, and its modes come back as they were.
TEST_F(FrontDoor, KeysComeFromTheTerminalWhenStandardInputIsNotOne) {
  for (const std::vector<std::string>& keys :
       {std::vector<std::string>{"x"}, std::vector<std::string>{"?", "q"}}) {
    SCOPED_TRACE(keys.back());
    std::vector<std::string> argv = {
        "/bin/sh",       "-c", around_the_saver(), "sh",     "/bin/sh", "-c",
        "true | \"$@\"", "sh", front_door(),       "--seed", "5"};
    if (keys.size() > 1) argv.push_back("--keys");
    argv.push_back("saver1");
    PtySession session(argv, user_terminal());
    ASSERT_TRUE(read_draws(session, 0, 50, 10)) << "no picture";
    for (const std::string& key : keys) {
      session.type(key);
      if (key == "?") {
        EXPECT_TRUE(session.read_until_text("Keys", 5)) << "no help";
      }
    }
    ChildResult result = session.finish(5);
    EXPECT_FALSE(result.timed_out) << "a key did not end it";
    EXPECT_NE(result.out.find("modes kept\r\nstatus 0"), std::string::npos)
        << result.out.substr(result.out.size() - std::min<size_t>(result.out.size(), 200));
  }
}

// Stopped at the seed prompt on the alternate screen, which the stop takes
// away, the program draws the title and the prompt again after fg; the
// cursor shows while the seed is typed.
TEST_F(FrontDoor, StoppedAtTheSeedPromptItAsksAgainAfterFg) {
  const std::vector<std::string> argv =
      program_running("saver1", {"--alt-screen", "--steps", "20"}).argv;
  PtySession session([&] { return job_control_shell(argv); }, user_terminal());
  const pid_t job = job_of(session);
  ASSERT_GT(job, 0);
  const std::string prompt = "Enter a large number => ";
  ASSERT_TRUE(session.read_until_text(prompt, 10));
  const std::string cursor_shown = "\x1b[?25h";
  EXPECT_TRUE(session.read_until_text(cursor_shown, 5, session.output().find(prompt)))
      << "the cursor is hidden at the prompt";

  kill(job, SIGTSTP);
  ASSERT_TRUE(read_said(session, "stopped, modes ", 5));
  const std::size_t stopped = session.output().size();
  session.type("fg\r");
  ASSERT_TRUE(session.read_until_text(prompt, 5, stopped)) << "no prompt after fg";
  const std::string after = session.output().substr(stopped);
  const std::size_t entered = after.find("\x1b[?1049h");
  ASSERT_NE(entered, std::string::npos);
  EXPECT_NE(after.find("Screen saver 1", entered), std::string::npos);
  EXPECT_NE(after.find(cursor_shown, entered), std::string::npos);

  session.type("5\r");
  const ChildResult result = session.finish(5);
  EXPECT_FALSE(result.timed_out);
  const std::string ending = result.out.substr(result.out.rfind("modes"));
  EXPECT_TRUE(ending.starts_with("modes kept\r\nstatus 0")) << ending;
}

// --clean-exit leaves the cursor on the last row of the picture, which a
// fitted one takes from the window; on the alternate screen the user's own
// screen comes back, and nothing may move about on it afterwards.
TEST_F(FrontDoor, CleanExitFollowsTheWindowAndKeepsOffTheUsersScreen) {
  const std::vector<std::string> args = {"--seed", "5", "--steps", "50", "--clean-exit"};
  std::vector<std::string> fitted = args;
  fitted.push_back("--fit");
  ChildResult fit = run_program(program_running("saver1", fitted).argv, user_terminal(20, 60));
  EXPECT_TRUE(fit.out.ends_with("\x1b[0m\x1b[20;01H\r\n"));

  std::vector<std::string> alternate = args;
  alternate.push_back("--alt-screen");
  ChildResult alt = run_program(program_running("saver1", alternate).argv, user_terminal());
  size_t left = alt.out.rfind("\x1b[?1049l");
  ASSERT_NE(left, std::string::npos);
  EXPECT_EQ(alt.out.find("[25;01H", left), std::string::npos);
}

// Each default turns off by itself: the alternate screen (the picture stays
// on the terminal's own screen, the colours reset and the cursor below it),
// the fit to the window, and with --no-alt-screen the clean end too (the
// colours and the cursor as the picture left them).
TEST_F(FrontDoor, EachDefaultTurnsOffOnItsOwn) {
  const struct {
    std::vector<std::string> args;
    bool alternate, fitted, clean;
  } cases[] = {
      {{}, true, true, true},
      {{"--no-alt-screen"}, false, true, true},
      {{"--no-fit"}, true, false, true},
      {{"--no-alt-screen", "--no-clean-exit"}, false, true, false},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"--seed", "5", "--steps", "3000", "--rate", "1000000"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Invocation run = talvenik_running("saver1", args);
    SCOPED_TRACE(run.name);
    ChildResult r = run_program(run.argv, user_terminal(30, 100));
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out.find("\x1b[?1049h") != std::string::npos, c.alternate);
    const Reach reach = reach_of(r.out);
    EXPECT_EQ(reach.cols > 80 && reach.rows > 25, c.fitted) << reach.cols << " x " << reach.rows;
    EXPECT_TRUE(reach.cols <= 100 && reach.rows <= 30);
    ScreenModel screen(30, 100);
    screen.feed(r.out, true);
    EXPECT_EQ(screen.on_alternate_screen(), false);
    // What the screen keeps at the end: the picture only without the
    // alternate screen.
    EXPECT_EQ(screen.row_trimmed(2).empty(), c.alternate) << screen.row_trimmed(2);
    const std::string after_last_draw = r.out.substr(r.out.rfind('\xe2'));
    EXPECT_EQ(after_last_draw.find("\x1b[0m") != std::string::npos, c.clean) << after_last_draw;
    if (!c.alternate && c.clean) {
      EXPECT_NE(after_last_draw.find("\x1b[30;01H"), std::string::npos) << "not below the picture";
    }
  }
}

// Under the savers' heading each saver of the roster starts a line, and
// nothing else does; the themes follow under theirs.
TEST_F(FrontDoor, ListsEverySaverAndTheThemes) {
  ChildResult r = run_program({front_door(), "--list"});
  EXPECT_EQ(r.exit_code, 0);
  std::vector<std::string> named;
  std::istringstream lines(r.out);
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line, "Savers:");
  while (std::getline(lines, line) && !line.empty())
    if (!line.starts_with("   ")) named.push_back(line.substr(2, line.find(' ', 2) - 2));
  EXPECT_EQ(named, roster_savers()) << r.out;
  std::getline(lines, line);
  EXPECT_EQ(line, "Themes (--theme NAME):");
  ChildResult themes = run_program({front_door(), "--list-themes"});
  EXPECT_EQ(themes.exit_code, 0);
  EXPECT_TRUE(themes.out.starts_with("classic ")) << themes.out;
  EXPECT_NE(r.out.find("\n  classic "), std::string::npos) << r.out;
}

}  // namespace
}  // namespace talvenik::test
