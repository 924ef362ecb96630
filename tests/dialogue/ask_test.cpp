// The example program, run as a person would on a terminal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <ctime>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "dialogue_fixture.hpp"
#include "support/child_options.hpp"
#include "support/pty_session.hpp"
#include "support/temp_files.hpp"
#include "tools/screen_model/screen_model.hpp"

namespace talvenik {
namespace {

using test::ChildResult;

// On a terminal ask edits its answers itself, echoing what is typed; with
// TERM=dumb it leaves them to the terminal's own line editing.
ChildResult run_ask(const std::vector<std::string>& lines, bool echo,
                    std::vector<std::string> env = {}) {
  test::ConfigFolders folders;
  test::ChildOptions options = test::on_terminal(lines, echo);
  options.env = std::move(env);
  return test::run_program({test::built_program("examples/ask")}, options);
}

TEST(AskExample, AnswersComeBackWithDefaultsAndTheSecretUnshown) {
  const ChildResult result = run_ask({"", "Ada", "hunter2", "", ""}, true);
  EXPECT_EQ(result.exit_code, 0);
  const std::string& out = result.out;
  // Colours start disabled: the first prompt is plain text.
  EXPECT_TRUE(out.starts_with("Answer a few questions?  <Y>/N => ")) << out;
  for (const char* shown :
       {"Your name  <nobody> => Ada", "A secret word (it is not shown) \n",
        "\r\n\r\nFavourite colour  <BLUE> => ", "\r\nName: Ada", "\r\nSecret word: 7 characters",
        "\r\nFavourite colour: BLUE", "                   Thank you. \a\r\n \r\n"})
    EXPECT_NE(out.find(shown), std::string::npos) << shown << "\nin\n" << out;
  EXPECT_EQ(out.find("hunter2"), std::string::npos) << out;
  EXPECT_EQ(out.find('\x1b'), std::string::npos) << out;
}

// Answers shown back are the typed text, but a control byte of them would
// act on the terminal: it shows as "_". (The line editor takes no control
// byte into an answer; the terminal's own line editing does.)
TEST(AskExample, ControlBytesOfAnswersShowAsUnderscores) {
  const ChildResult result =
      run_ask({"", "\x1b]0;owned\a", "pw", "\x1b[5m\xc3\xa9", ""}, false, {"TERM=dumb"});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_NE(result.out.find("\r\nName: _]0;owned_\r\n"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("\r\nFavourite colour: _[5M\xc3\xa9\r\n"), std::string::npos)
      << result.out;
  EXPECT_EQ(result.out.find('\x1b'), std::string::npos) << result.out;
}

// The answer's echo is the editor's, as the terminal's own would be.
TEST(AskExample, SlashEndsAtTheFirstQuestion) {
  const ChildResult result = run_ask({"/"}, false);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out, "Answer a few questions?  <Y>/N => /\n\r\n\r\n \r\n");
}

TEST(AskExample, NoEndsWithAFinalMessage) {
  const ChildResult result = run_ask({"n"}, false);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out,
            "Answer a few questions?  <Y>/N => n\n\r\n                   Maybe another time. "
            "\a\r\n \r\n");
}

// Started with standard error closed, the end of the input at the format
// menu is an error whose message has nowhere to go: it must not land in the
// data file that was opened, which would otherwise have taken descriptor 2.
TEST(AskExample, WithStandardErrorClosedTheDataFileStaysWhole) {
  test::ConfigFolders folders;
  std::string lines;
  for (int i = 1; i <= 2000; ++i) lines += "  " + std::to_string(i) + "  1.5  2.5\r\n";
  const std::filesystem::path data = folders.work() / "data.txt";
  test::write_file(data, lines);
  test::ChildOptions options;
  options.input = "\nbob\nsec\n\ndata.txt\n";
  options.cwd = folders.work().string();
  const ChildResult result = test::run_program(
      {"/bin/sh", "-c", "exec \"$0\" 2>&-", test::built_program("examples/ask")}, options);
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(test::file_or_missing(data), lines);
}

// A data file of one enormous line (sparse: it takes no disk) is not read to
// its end: it is refused with the reason, and the question comes again.
TEST(AskExample, ADataFileOfOneHugeLineIsRefusedWithTheReason) {
  test::ConfigFolders folders;
  const std::filesystem::path data = folders.work() / "huge.dat";
  test::write_file(data, "");
  std::filesystem::resize_file(data, std::uintmax_t{1} << 30);
  test::ChildOptions options;
  options.input = "\nbob\nsec\n\nhuge.dat\n\n\n";  // the pause, then no file
  options.cwd = folders.work().string();
  options.timeout_seconds = 5;  // reading it all takes several seconds
  const ChildResult result = test::run_program({test::built_program("examples/ask")}, options);
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_NE(result.out.find("Cannot read file huge.dat: a line is longer than the record "
                            "length 65530\r\nPause - "),
            std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find("Data file: none"), std::string::npos) << result.out;
}

// A colour chosen at a question, "~" then "S", is saved beside the user's
// own files, and the question comes back.
ChildResult choose_sunset(const test::ConfigFolders& folders, const std::string& shell_prefix) {
  test::ChildOptions options;
  options.input = "~\nS\n/\n";
  options.cwd = folders.work().string();
  return test::run_program(
      {"/bin/sh", "-c", shell_prefix + "exec \"$0\"", test::built_program("examples/ask")},
      options);
}

// Backups named as people name them, an hour old: no save takes them.
TEST(AskExample, AColourSaveLeavesTheUsersOwnFilesBesideIt) {
  test::ConfigFolders folders;
  const std::filesystem::path drive_c = folders.drive_c_file().parent_path();
  std::filesystem::create_directories(drive_c);
  const std::set<std::string> backups = {"QRB.INI.backup", "QRB.INI.201224", "QRB.INI.orig12"};
  for (const std::string& backup : backups) {
    test::write_file(drive_c / backup, "P174134070\r\n");
    const timespec hour_ago[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (drive_c / backup).c_str(), hour_ago, 0), 0);
  }
  const ChildResult result = choose_sunset(folders, "");
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(test::file_or_missing(folders.drive_c_file()), "P131171070\r\n");
  std::set<std::string> expected = backups;
  expected.insert("QRB.INI");
  EXPECT_EQ(test::names_in(drive_c), expected);
}

// Under a file size limit the save cannot be written: it fails whole and
// quietly, as on a full disk, and the dialogue goes on.
TEST(AskExample, AColourSaveOverTheFileSizeLimitFailsQuietly) {
  test::ConfigFolders folders;
  std::filesystem::create_directories(folders.drive_c_file().parent_path());
  test::write_file(folders.drive_c_file(), "P007047070\r\n");
  const ChildResult result = choose_sunset(folders, "ulimit -f 0; ");
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.err, "");
  const std::string question = "Answer a few questions?  <Y>/N => ";
  const std::size_t menu = result.out.find("S   Sunset");
  ASSERT_NE(menu, std::string::npos) << result.out;
  EXPECT_NE(result.out.find(question, menu), std::string::npos) << "asked again\n" << result.out;
  EXPECT_EQ(test::file_or_missing(folders.drive_c_file()), "P007047070\r\n");
  EXPECT_EQ(test::names_in(folders.drive_c_file().parent_path()), std::set<std::string>{"QRB.INI"});
  EXPECT_FALSE(std::filesystem::exists(folders.current_file()));
}

bool same_settings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// What a shell does around ask, as a child body: runs it, says its pid,
// and once it has ended whether the terminal's settings are as before and
// how it ended. The keys' signals reach it too, and pass it by, as an
// interactive shell.
int ask_then_tell(const std::string& ask) {
  termios before{};
  tcgetattr(STDIN_FILENO, &before);
  struct sigaction passed_by {};
  passed_by.sa_handler = [](int) {};
  sigaction(SIGINT, &passed_by, nullptr);
  sigaction(SIGQUIT, &passed_by, nullptr);
  const pid_t child = fork();
  if (child == 0) {
    execl(ask.c_str(), ask.c_str(), nullptr);
    _exit(127);
  }
  std::printf("ask %d\r\n", static_cast<int>(child));
  std::fflush(stdout);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  termios after{};
  tcgetattr(STDIN_FILENO, &after);
  std::printf("modes %s, %s %d\r\n", same_settings(before, after) ? "kept" : "changed",
              WIFSIGNALED(status) ? "signal" : "exit",
              WIFSIGNALED(status) ? WTERMSIG(status) : WEXITSTATUS(status));
  return 0;
}

// Takes ask, run by ask_then_tell, to its name question; `asking` is ask's
// process.
void reach_the_name_question(test::PtySession& session, pid_t& asking) {
  ASSERT_TRUE(session.read_until_text("\r\n", 10));
  asking = std::stoi(session.output().substr(session.output().find("ask ") + 4));
  ASSERT_TRUE(session.read_until_text("<Y>/N => ", 10));
  session.type("\r");
  ASSERT_TRUE(session.read_until_text("<nobody> => ", 10));
}

// At the secret word the terminal does not echo; every signal that would end
// ask gives the echo back first, and ends it by the signal.
TEST(AskExample, ASignalAtTheSecretWordEndsItWithTheEchoBack) {
  const std::string ask = test::built_program("examples/ask");
  for (int signal_number :
       {SIGINT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGPWR, SIGXCPU, SIGRTMIN + 2}) {
    SCOPED_TRACE(strsignal(signal_number));
    test::ConfigFolders folders;
    test::ChildOptions options;
    options.echo = true;
    test::PtySession session([&] { return ask_then_tell(ask); }, options);
    pid_t asking = 0;
    ASSERT_NO_FATAL_FAILURE(reach_the_name_question(session, asking));
    session.type("bob\r");
    ASSERT_TRUE(session.read_until_text("(it is not shown) ", 10));
    ASSERT_TRUE(session.read_until_blocked(10));
    kill(asking, signal_number);
    const ChildResult result = session.finish(5);
    EXPECT_FALSE(result.timed_out);
    EXPECT_NE(result.out.find("modes kept, signal " + std::to_string(signal_number)),
              std::string::npos)
        << result.out.substr(result.out.rfind("\r\n", result.out.size() - 3));
  }
}

// While an answer is edited the terminal's settings are the editor's: every
// way out puts them back, the keys' signals, another's signal and the end of
// input alike.
TEST(AskExample, EveryWayOutOfAnEditedAnswerPutsTheTerminalBack) {
  const std::string ask = test::built_program("examples/ask");
  const struct {
    const char* what;
    std::string keys;   // typed after "bo" and Left
    int signal_number;  // sent then
    std::string ended;
  } cases[] = {
      {"Ctrl-C", "\x03", 0, "signal " + std::to_string(SIGINT)},
      {"Ctrl-\\", "\x1c", 0, "signal " + std::to_string(SIGQUIT)},
      {"SIGTERM", "", SIGTERM, "signal " + std::to_string(SIGTERM)},
      {"Ctrl-D on an empty line", "\x15\x04\x04", 0, "exit 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::ConfigFolders folders;
    test::PtySession session([&] { return ask_then_tell(ask); }, {});
    pid_t asking = 0;
    ASSERT_NO_FATAL_FAILURE(reach_the_name_question(session, asking));
    session.type("bo\x1b[D");
    ASSERT_TRUE(session.read_until(
        [](const std::string& out) {
          test::ScreenModel screen;
          screen.feed(out, true);
          return screen.row_trimmed(4) == "Your name  <nobody> => bo" && screen.cursor_col() == 25;
        },
        10))
        << session.output();
    session.type(c.keys);
    if (c.signal_number != 0) kill(asking, c.signal_number);
    const ChildResult result = session.finish(5);
    EXPECT_FALSE(result.timed_out);
    EXPECT_NE(result.out.find("modes kept, " + c.ended), std::string::npos) << result.out;
    if (c.ended != "exit 1") {
      test::ScreenModel screen;
      screen.feed(result.out, true);
      EXPECT_EQ(screen.row_trimmed(4), "Your name  <nobody> => bomodes kept, " + c.ended)
          << "what comes next comes after the answer";
    }
  }
}

}  // namespace
}  // namespace talvenik
