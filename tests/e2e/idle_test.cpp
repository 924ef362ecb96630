// The front door started by an idle terminal: GNU screen's blanker and
// zsh's idle trap. A key gives the screen back to what was there.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "front_door.hpp"
#include "support/need_tool.hpp"
#include "support/pty_session.hpp"
#include "support/temp_files.hpp"

namespace talvenik::test {
namespace {

class Idle : public FrontDoor {};

// screen runs the blanker after a second without input and ends it, and
// redraws the window, when a key comes.
TEST_F(Idle, ScreensBlankerEndsOnAKeyAndTheWindowComesBack) {
  const std::string screen = find_tool("screen");
  if (tool_missing(screen, "screen")) GTEST_SKIP() << "needs the package screen";
  TempFolder folder;  // the session's socket, and its configuration
  const std::string marker = "marker text of the window";
  write_file(folder.file("screenrc"),
             "startup_message off\nblankerprg " + front_door() + " shadewalk\nidle 1 blanker\n");
  const std::string name = "talvenik-test-" + std::to_string(getpid());
  std::vector<std::string> env = {"SCREENDIR=" + folder.file("sockets"), "SHELL=/bin/sh"};
  std::vector<std::string> argv = {find_tool("env"), "-u", "STY"};
  argv.insert(argv.end(), env.begin(), env.end());
  argv.insert(argv.end(), {screen, "-c", folder.file("screenrc"), "-S", name, "/bin/sh", "-c",
                           "printf '" + marker + "\\n'; exec sleep 600"});
  struct Quit {
    std::vector<std::string> argv;
    ~Quit() { run_program(argv); }
  } quit{{find_tool("env"), "-u", "STY", env[0], screen, "-S", name, "-X", "quit"}};

  PtySession session(argv, user_terminal(25, 80));
  ASSERT_TRUE(session.read_until_text(marker, 10)) << "screen did not start";
  size_t idle_from = session.output().size();
  ASSERT_TRUE(read_draws(session, idle_from, 200, 10))
      << "no blanker picture after a second of idling";
  size_t key_at = session.output().size();
  session.type("q");
  EXPECT_TRUE(session.read_until_text(marker, 5, key_at)) << "the window was not redrawn";
}

// zsh runs TRAPALRM when the prompt has waited TMOUT seconds; the saver
// ends on a key, the prompt is drawn again and the shell goes on, its
// terminal modes as they were.
TEST_F(Idle, ZshsIdleTrapRunsItAndTheShellGoesOn) {
  const std::string zsh = find_tool("zsh");
  if (tool_missing(zsh, "zsh")) GTEST_SKIP() << "needs the package zsh";
  ChildOptions options = user_terminal(25, 80, {"HOME=/nonexistent", "PS1=zsh> "});
  options.echo = true;
  PtySession session({zsh, "-f", "-i"}, options);
  ASSERT_TRUE(session.read_until_text("zsh> ", 10)) << "no prompt";

  // The modes the shell's commands run with, as stty says them.
  const std::regex stty_line("[0-9a-f]+(:[0-9a-f]+){20,}");
  auto modes_since = [&](size_t from) {
    std::smatch found;
    std::string out = session.output().substr(from);
    return std::regex_search(out, found, stty_line) ? found.str() : std::string();
  };
  size_t from = session.output().size();
  session.type("stty -g\r");
  ASSERT_TRUE(
      session.read_until([&](const std::string&) { return !modes_since(from).empty(); }, 10));
  std::string before = modes_since(from);
  ASSERT_TRUE(session.read_until_text("zsh> ", 10, from));

  from = session.output().size();
  session.type("TMOUT=2; TRAPALRM() { " + front_door() + " shadewalk; zle reset-prompt }\r");
  ASSERT_TRUE(read_draws(session, from, 200, 10)) << "no picture after the prompt idled";

  size_t key_at = session.output().size();
  session.type("q");
  EXPECT_TRUE(session.read_until_text("zsh> ", 5, key_at)) << "no prompt after the saver";
  from = session.output().size();
  session.type("stty -g; echo still $((6 * 7))\r");
  EXPECT_TRUE(session.read_until_text("still 42", 5, from)) << "the shell did not go on";

  EXPECT_EQ(modes_since(from), before);
  session.type("exit\r");
  session.finish(5);
}

}  // namespace
}  // namespace talvenik::test
