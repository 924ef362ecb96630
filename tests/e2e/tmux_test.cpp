// The front door inside tmux: in a pane (any key, the pane's screen back,
// fit and resize, colours, ASCII) and as tmux's lock command, run in a real
// client's terminal.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "front_door.hpp"
#include "in_tmux.hpp"
#include "support/need_tool.hpp"
#include "support/pty_session.hpp"
#include "tmux_server.hpp"

namespace talvenik::test {
namespace {

using Clock = std::chrono::steady_clock;

TEST_F(InTmux, AnyKeyEndsWithinASecondAndThePaneComesBack) {
  for (const Invocation& run : interactive_runs()) {
    SCOPED_TRACE(run.name);
    Tmux tmux;
    ASSERT_NO_FATAL_FAILURE(start(tmux, run, 25, 80));
    tmux.run({"send-keys", "-t", "main", "q"});
    auto sent = Clock::now();
    EXPECT_TRUE(tmux.wait_for(
        [](const std::string& screen) { return screen.find("status") != std::string::npos; }, 5));
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - sent).count(), 1.0);
    std::vector<std::string> lines = lines_of(tmux.capture());
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], user_text);
    EXPECT_EQ(lines[1], "modes kept");
    EXPECT_EQ(lines[2], "status 0");
    for (size_t i = 3; i < lines.size(); ++i) EXPECT_EQ(lines[i], "") << "line " << i + 1;
  }
}

// At the highest rates a wake-up has far more steps due than the terminal
// takes: a key still ends the run at once, not after the burst.
TEST_F(InTmux, AtAHighRateAKeyStillEndsItAtOnce) {
  std::vector<Invocation> runs;
  for (const std::string& saver : one_of_each_kind())
    runs.push_back(talvenik_running(saver, {"--seed", "1", "--rate", "1000000000"}));
  for (const std::string& saver : roster_savers())
    runs.push_back(program_running(saver, {"--seed", "1", "--any-key", "--rate", "10000000"}));
  for (const Invocation& run : runs) {
    SCOPED_TRACE(run.name);
    Tmux tmux;
    ASSERT_NO_FATAL_FAILURE(start(tmux, run, 25, 80));
    usleep(1'000'000);  // well into a burst
    tmux.run({"send-keys", "-t", "main", "q"});
    auto sent = Clock::now();
    EXPECT_TRUE(tmux.wait_for(
        [](const std::string& screen) { return screen.find("status 0") != std::string::npos; }, 5));
    // Without the looks inside a burst: 4 to 9 s, or never.
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - sent).count(), 2.0);
  }
}

// A picture drawn at a size larger than 80 x 25: tmux keeps what a pane
// showed when it grows, so only a new picture reaches beyond both.
bool beyond_80_and_25(const std::string& screen) {
  std::vector<std::string> lines = lines_of(screen);
  bool wide = false, tall = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    wide = wide || width_of(lines[i]) > 80;
    tall = tall || (i >= 25 && width_of(lines[i]) > 0);
  }
  return wide && tall;
}

// The pane's process runs the shell's part; the saver is its child.
pid_t saver_in_pane(const Tmux& tmux) {
  std::string pane = tmux.run({"display", "-p", "-t", "main", "#{pane_pid}"}).out;
  std::ifstream children("/proc/" + std::to_string(std::atoi(pane.c_str())) + "/task/" +
                         std::to_string(std::atoi(pane.c_str())) + "/children");
  pid_t child = 0;
  children >> child;
  return child;
}

// A resize starts the picture again, and SIGTERM ends the run, as soon at
// the highest rate as at the default.
TEST_F(InTmux, AtAHighRateAResizeOrASignalTakesEffectAtOnce) {
  for (const std::string& saver : one_of_each_kind()) {
    Invocation run = talvenik_running(saver, {"--seed", "1", "--rate", "1000000000"});
    for (std::string change : {"resize", "SIGTERM"}) {
      SCOPED_TRACE(run.name + ", " + change);
      Tmux tmux;
      ASSERT_NO_FATAL_FAILURE(start(tmux, run, 25, 80));
      const pid_t pid = saver_in_pane(tmux);
      ASSERT_GT(pid, 0);
      usleep(1'000'000);  // well into a burst
      auto sent = Clock::now();
      if (change == "resize") {
        tmux.run({"resize-window", "-t", "main", "-x", "120", "-y", "40"});
        EXPECT_TRUE(tmux.wait_for(beyond_80_and_25, 5)) << tmux.capture();
      } else {
        kill(pid, SIGTERM);
        EXPECT_TRUE(tmux.wait_for(
            [](const std::string& screen) {
              return screen.find("status 143") != std::string::npos;
            },
            5))
            << tmux.capture();
      }
      EXPECT_LT(std::chrono::duration<double>(Clock::now() - sent).count(), 2.0);
    }
  }
}

size_t count_of(const std::string& text, const std::string& piece) {
  size_t count = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
    ++count;
  return count;
}

// tmux keeps what a pane showed when it grows: only a picture drawn again at
// the new size reaches beyond column 80 and row 25.
TEST_F(InTmux, FitFillsThePaneAndStartsAgainWhenItGrows) {
  for (const std::string& saver : one_of_each_kind()) {
    Invocation run = talvenik_running(saver, {"--seed", "5", "--rate", "20000"});
    SCOPED_TRACE(run.name);
    Tmux tmux;
    ASSERT_NO_FATAL_FAILURE(start(tmux, run, 20, 60));
    const SaverParams* rules = saver_program(saver).params;
    if (rules && rules->frame != Frame::none) {
      // The frame's bottom edge on the window's last row.
      EXPECT_TRUE(tmux.wait_for(
          [](const std::string& screen) {
            std::vector<std::string> lines = lines_of(screen);
            return lines.size() == 20 && count_of(lines[19], "\u2550") >= 30;
          },
          10))
          << tmux.capture();
    }
    tmux.run({"resize-window", "-t", "main", "-x", "120", "-y", "40"});
    EXPECT_TRUE(tmux.wait_for(beyond_80_and_25, 10)) << tmux.capture();
  }
}

// Every corner of a frame, and saver3's field down to the last cell: the
// whole window is painted, and nothing scrolls.
TEST_F(InTmux, TheWholeWindowIsPainted) {
  for (const SaverProgram& saver : saver_programs) {
    if (!draws_the_edges(saver)) continue;
    Invocation run = talvenik_running(std::string(saver.name), {"--seed", "5", "--rate", "1"});
    SCOPED_TRACE(run.name);
    Tmux tmux;
    ASSERT_NO_FATAL_FAILURE(start(tmux, run, 20, 60));
    auto painted = [&](const std::string& screen) {
      std::vector<std::string> lines = lines_of(screen);
      if (lines.size() != 20) return false;
      if (!saver.params)
        return width_of(lines[19]) == 60 && lines[19].find(' ') == std::string::npos;
      return lines[0].starts_with("\u2554") && lines[0].ends_with("\u2557") &&
             lines[19].starts_with("\u255a") && lines[19].ends_with("\u255d");
    };
    EXPECT_TRUE(tmux.wait_for(painted, 5)) << tmux.capture();
  }
}

TEST_F(InTmux, NoColorAndAsciiWhereAsked) {
  for (const std::string& saver : one_of_each_kind()) {
    Invocation run = talvenik_running(saver, {"--seed", "5", "--rate", "20000"});
    {
      SCOPED_TRACE(run.name + ", NO_COLOR=1");
      Tmux tmux;
      ASSERT_NO_FATAL_FAILURE(start(tmux, run, 25, 80, {"NO_COLOR=1"}));
      std::vector<std::string> colors = color_sequences(tmux.capture(true));
      EXPECT_TRUE(colors.empty()) << colors.front();
    }
    {
      SCOPED_TRACE(run.name + ", colours as the user has them");
      Tmux tmux;
      ASSERT_NO_FATAL_FAILURE(start(tmux, run, 25, 80));
      EXPECT_FALSE(color_sequences(tmux.capture(true)).empty());
    }
    {
      SCOPED_TRACE(run.name + ", LC_ALL=C");
      Tmux tmux;
      ASSERT_NO_FATAL_FAILURE(start(tmux, run, 25, 80, {"LC_ALL=C", "LANG=C"}));
      EXPECT_EQ(non_ascii_bytes(tmux.capture()), "");
    }
  }
}

// tmux locks a client by running its lock command in the client's own
// terminal; a key ends the saver and tmux gives the session back, redrawn.
TEST_F(InTmux, AsTheLockCommandAKeyGivesTheSessionBack) {
  const std::string marker = "marker text of the session";
  Tmux tmux;
  ChildResult started = tmux.run({"new-session", "-d", "-s", "main", "-x", "80", "-y", "25",
                                  "/bin/sh", "-c", "printf '" + marker + "\\n'; exec sleep 600"});
  ASSERT_EQ(started.exit_code, 0) << started.err;
  ASSERT_EQ(tmux.run({"set", "-g", "lock-command", front_door()}).exit_code, 0);

  PtySession client(tmux.command({"attach-session", "-t", "main"}), user_terminal(25, 80));
  ASSERT_TRUE(client.read_until_text(marker, 10)) << "the client did not attach";
  std::string name = tmux.run({"list-clients", "-F", "#{client_name}"}).out;
  ASSERT_FALSE(name.empty());
  name.erase(name.find('\n'));

  // Far more cells than a redraw of tmux's own would place.
  size_t locked_at = client.output().size();
  ASSERT_EQ(tmux.run({"lock-client", "-t", name}).exit_code, 0);
  EXPECT_TRUE(read_draws(client, locked_at, 200, 10))
      << "no picture on the locked client's terminal";

  size_t key_at = client.output().size();
  client.type("q");
  EXPECT_TRUE(client.read_until_text(marker, 10, key_at)) << "the session was not redrawn";
  EXPECT_NE(tmux.capture().find(marker), std::string::npos);
  std::string clients = tmux.run({"list-clients", "-F", "#{client_name}"}).out;
  EXPECT_NE(clients.find(name), std::string::npos) << "the client is gone";
}

// Keys typed in one burst with the key that ends the lock reach the shell:
// only the first is the saver's.
TEST_F(InTmux, AsTheLockCommandTheKeysAfterTheFirstReachTheShell) {
  Tmux tmux;
  ChildResult started = tmux.run({"new-session", "-d", "-s", "main", "-x", "80", "-y", "25",
                                  find_tool("env"), "PS1=$ ", "/bin/sh", "-i"});
  ASSERT_EQ(started.exit_code, 0) << started.err;
  ASSERT_EQ(tmux.run({"set", "-g", "lock-command", front_door()}).exit_code, 0);
  PtySession client(tmux.command({"attach-session", "-t", "main"}), user_terminal(25, 80));
  ASSERT_TRUE(tmux.wait_for([](const std::string& pane) { return pane.starts_with("$"); }, 10))
      << "no prompt in the pane";
  std::string name = tmux.run({"list-clients", "-F", "#{client_name}"}).out;
  ASSERT_FALSE(name.empty());
  name.erase(name.find('\n'));

  size_t locked_at = client.output().size();
  ASSERT_EQ(tmux.run({"lock-client", "-t", name}).exit_code, 0);
  ASSERT_TRUE(read_draws(client, locked_at, 200, 10)) << "no picture on the locked client";
  client.type("xecho burst$((6 * 7))\r");
  EXPECT_TRUE(tmux.wait_for(
      [](const std::string& pane) { return pane.find("\nburst42") != std::string::npos; }, 10))
      << tmux.capture();
}

}  // namespace
}  // namespace talvenik::test
