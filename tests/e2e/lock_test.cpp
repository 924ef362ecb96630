// talvenik --lock where a user meets it, in tmux, against real PAM
// conversations: pam_wrapper preloaded with a service folder of the test's
// own, whose pam_matrix module checks a password file. Each test tries a
// way past the lock, then opens it with the password. The tests of the
// prompt's timeout and of the delays run a build of the lock whose second
// is short (quick_lock), and check its times in that second.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "front_door.hpp"
#include "lock/backoff.hpp"
#include "lock/run_lock.hpp"
#include "lock_support.hpp"
#include "support/child_setup.hpp"
#include "support/need_tool.hpp"
#include "support/pty_session.hpp"
#include "support/temp_files.hpp"
#include "tmux_server.hpp"

namespace talvenik::test {
namespace {

// talvenik built with a lock whose second lasts quick_second.
std::string quick_lock() {
  return TALVENIK_QUICK_LOCK;
}
constexpr std::chrono::milliseconds quick_second(TALVENIK_QUICK_LOCK_SECOND_MS);

bool locked_picture(const std::string& screen) {
  return drawn_cells(screen) >= 50 && !shows(screen, "Password:") && !shows(screen, "status ");
}

bool prompt_shown(const std::string& screen) {
  return shows(screen, "Password:") && shows(screen, user_name() + "@") &&
         !shows(screen, "status ");
}

// The box after the n-th failure, which counts it: during the delay that
// follows (no prompt), or once keys are taken again.
bool failure_shown(const std::string& screen, int failures, bool prompt_again) {
  const std::string count =
      std::to_string(failures) + (failures == 1 ? " failed attempt " : " failed attempts ");
  return shows(screen, "Wrong password") && shows(screen, count) &&
         shows(screen, "Password:") == prompt_again;
}

// The first process /proc lists as a child of `pid`; 0 when none.
pid_t child_of(pid_t pid) {
  std::ifstream children("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) +
                         "/children");
  pid_t child = 0;
  children >> child;
  return child;
}

// Where in the memory of process `pid` (as root, through /proc/PID/mem)
// `text` is, as the lines of /proc/PID/maps that hold it; empty when
// nowhere. An occurrence right after `unless_after` is left out.
std::string found_in_memory(pid_t pid, const std::string& text,
                            const std::string& unless_after = "") {
  const std::string proc = "/proc/" + std::to_string(pid);
  std::ifstream maps(proc + "/maps");
  const int memory = open((proc + "/mem").c_str(), O_RDONLY);
  if (memory < 0) return "cannot open " + proc + "/mem";
  std::string found;
  for (std::string line; std::getline(maps, line);) {
    unsigned long from = 0, to = 0;
    char permissions[5] = {};
    if (std::sscanf(line.c_str(), "%lx-%lx %4s", &from, &to, permissions) != 3) continue;
    if (permissions[0] != 'r' || line.ends_with("[vvar]") || line.ends_with("[vsyscall]")) continue;
    std::string bytes(to - from, '\0');
    const ssize_t got = pread(memory, bytes.data(), bytes.size(), static_cast<off_t>(from));
    if (got <= 0) continue;
    bytes.resize(static_cast<size_t>(got));
    for (size_t at = bytes.find(text); at != std::string::npos; at = bytes.find(text, at + 1)) {
      if (!unless_after.empty() && at >= unless_after.size() &&
          bytes.compare(at - unless_after.size(), unless_after.size(), unless_after) == 0)
        continue;
      found += line + "\n";
      break;
    }
  }
  close(memory);
  return found;
}

// A field of /proc/PID/status, as a number.
long status_field(pid_t pid, const std::string& name) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with(name + ":")) return std::stol(line.substr(name.size() + 1));
  return -1;
}

class Lock : public PamLockTest {
 protected:
  // The lock's settings: pam_wrapper preloaded into the lock alone, after
  // `preload` when given, and `more`.
  void lock_environment(const std::string& preload = "",
                        const std::vector<std::string>& more = {}) {
    env_.clear();
    for (std::string setting : pam_->env()) {
      if (setting.starts_with("LD_PRELOAD=") && !preload.empty())
        setting.insert(std::string_view("LD_PRELOAD=").size(), preload + ":");
      env_.push_back(setting);
    }
    env_.insert(env_.end(), more.begin(), more.end());
  }

  // The lock in the pane "main" of the given size, inside the shell's part
  // (user_text, then "modes kept" and "status N" after it); the pane's raw
  // output collected in `raw` from the start.
  void start(const std::vector<std::string>& args = {}, int rows = 25, int cols = 80) {
    if (env_.empty()) lock_environment();
    std::vector<std::string> argv = {
        "new-session", "-d", "-s", "main", "-x", std::to_string(cols), "-y", std::to_string(rows)};
    argv.insert(argv.end(), shell_command_.begin(), shell_command_.end());
    argv.insert(argv.end(), {around_the_saver("exec sleep 600"), "sh"});
    argv.insert(argv.end(), runner_.begin(), runner_.end());
    argv.push_back(find_tool("env"));
    argv.insert(argv.end(), env_.begin(), env_.end());
    argv.insert(argv.end(), {program_, "--lock", "--seed", "5"});
    argv.insert(argv.end(), args.begin(), args.end());
    ChildResult started = tmux_.run(argv);
    ASSERT_EQ(started.exit_code, 0) << started.err;
    ASSERT_EQ(tmux_.run({"pipe-pane", "-O", "-t", "main", "cat >>" + raw_.file("raw")}).exit_code,
              0);
    ASSERT_TRUE(tmux_.wait_for(
        [&](const std::string& screen) {
          return locked_picture(screen) &&
                 tmux_.run({"display", "-p", "-t", "main", "#{alternate_on}"}).out == "1\n";
        },
        10))
        << "no picture\n"
        << tmux_.capture();
    shell_ = std::stoi(tmux_.run({"display", "-p", "-t", "main", "#{pane_pid}"}).out);
    lock_ = child_of(shell_);  // env has become the lock
    ASSERT_NE(lock_, 0);
  }
  void type(const std::string& text) { tmux_.run({"send-keys", "-t", "main", "-l", text}); }
  void key(const std::string& name) { tmux_.run({"send-keys", "-t", "main", name}); }
  // The bytes as they are, in one write to the pane.
  void send_bytes(std::string_view bytes) {
    std::vector<std::string> args = {"send-keys", "-t", "main", "-H"};
    for (unsigned char byte : bytes) {
      char hex[3];
      std::snprintf(hex, sizeof hex, "%02x", byte);
      args.push_back(hex);
    }
    tmux_.run(args);
  }
  bool wait_for(const std::function<bool(const std::string&)>& done, double seconds = 10) {
    return tmux_.wait_for(done, seconds);
  }
  // Esc at the prompt: the picture again, still locked.
  void back_to_the_picture() {
    key("Escape");
    EXPECT_TRUE(wait_for(locked_picture)) << tmux_.capture();
    EXPECT_TRUE(still_locked());
  }
  bool still_locked() { return kill(lock_, 0) == 0 && !shows(tmux_.capture(), "status "); }

  // A key on the picture brings the prompt up, and is not the password's.
  void bring_up_the_prompt() {
    // Whoever the lock is for (it may run as another user).
    auto up = [](const std::string& s) { return shows(s, "Password:") && !shows(s, "status "); };
    if (up(tmux_.capture())) return;
    key("Space");
    ASSERT_TRUE(wait_for(up)) << tmux_.capture();
  }
  // Brings the prompt up where the picture shows, types the password (or the rest of it) and Enter;
  // the shell's part then says how it ended.
  void unlock(const std::string& typed = password) {
    ASSERT_NO_FATAL_FAILURE(bring_up_the_prompt());
    type(typed);
    key("Enter");
    ASSERT_TRUE(wait_for([](const std::string& s) { return shows(s, "status "); }))
        << tmux_.capture();
  }
  std::vector<std::string> lines() {
    std::vector<std::string> lines;
    std::istringstream in(tmux_.capture());
    for (std::string line; std::getline(in, line);)
      if (!line.empty()) lines.push_back(line);
    return lines;
  }
  // The user's screen back, the modes as they were, status 0 and what the
  // lock said on its way out.
  void expect_unlocked(const std::string& said = "") {
    std::vector<std::string> want = {user_text};
    if (!said.empty()) want.push_back(said);
    want.insert(want.end(), {"modes kept", "status 0"});
    std::vector<std::string> got = lines();
    if (!said.empty() && got.size() == want.size() && std::regex_match(got[1], std::regex(said)))
      got[1] = said;
    EXPECT_EQ(got, want) << tmux_.capture();
  }
  std::string raw() { return read_file(raw_.file("raw")); }

  // The box in the picture's top right corner: its top line from the box's
  // corner on, and as many characters of each line below it.
  std::vector<std::string> corner() {
    std::vector<std::string> lines;
    std::istringstream in(tmux_.capture());
    for (std::string line; lines.size() < 5 && std::getline(in, line);) lines.push_back(line);
    if (lines.empty() || lines[0].rfind("\u250c") == std::string::npos) return {};
    auto characters = [](std::string_view text) {
      return std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xc0) != 0x80; });
    };
    const auto width = characters(std::string_view(lines[0]).substr(lines[0].rfind("\u250c")));
    for (std::string& line : lines) {
      size_t at = line.size();
      for (auto taken = 0; at > 0 && taken < width;)
        if ((line[--at] & 0xc0) != 0x80) ++taken;
      line = line.substr(at);
    }
    return lines;
  }

  Tmux tmux_;
  std::unique_ptr<PamService> pam_ = std::make_unique<PamService>();
  TempFolder raw_;
  std::string program_ = front_door();  // or quick_lock()
  std::vector<std::string> runner_;     // what the lock runs under (another user)
  std::vector<std::string> shell_command_ = {"/bin/sh", "-c"};  // the shell's part's
  std::vector<std::string> env_;  // the lock's settings (lock_environment)
  pid_t shell_ = 0;
  pid_t lock_ = 0;
};

const std::string failed_since = "[0-9]+ failed attempts? since [0-2][0-9]:[0-5][0-9]";

TEST_F(Lock, TheRightPasswordUnlocksAndNothingTypedReachesTheTerminal) {
  ASSERT_NO_FATAL_FAILURE(start({"shadewalk"}));
  ASSERT_NO_FATAL_FAILURE(unlock());
  expect_unlocked();
  const std::string bytes = raw();
  EXPECT_FALSE(bytes.empty());
  for (size_t at = 0; at + 3 <= password.size(); ++at)
    EXPECT_FALSE(shows(bytes, password.substr(at, 3))) << "the terminal got '" << password << "'";
  EXPECT_FALSE(shows(bytes, "***"));
}

// The picture's corner says the time (unless --no-clock), whose lock it is
// (the account the lock checks, whatever $USER says) and since when, and the
// message, its control bytes shown safely; the walk never draws over it, and
// after a resize it is in the new corner.
TEST_F(Lock, ThePicturesCornerSaysTheTimeWhoseLockItIsSinceWhenAndTheMessage) {
  struct Case {
    bool clock;
    std::string message;
    std::string shown;
    bool resize;
  };
  const Case cases[] = {
      {true, "back at 3", "back at 3", false},
      {false, "back at 3", "back at 3", false},
      {true, "back\x1b[2J at\x07 3\x9b", "back_[2J at_ 3_", false},
      {true, "back at 3", "back at 3", true},
  };
  const std::regex time_line("\u2502 [0-2][0-9]:[0-5][0-9] +\u2502");
  const std::regex locked_line("\u2502 locked by " + user_name() +
                               " since [0-2][0-9]:[0-5][0-9] +\u2502");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown + (c.clock ? "" : ", --no-clock") + (c.resize ? ", resized" : ""));
    tmux_.kill_server();
    lock_environment("", {"USER=mallory", "LOGNAME=mallory"});
    std::vector<std::string> args = {"--message", c.message, "--rate", "100000", "saver4"};
    if (!c.clock) args.insert(args.begin(), "--no-clock");
    ASSERT_NO_FATAL_FAILURE(start(args));
    // The box as it should be at this width, looked at a few times.
    auto look = [&](size_t width) {
      ASSERT_TRUE(wait_for([&](const std::string& s) {
        const std::string_view top(s.data(), s.find('\n'));
        return shows(s, c.shown) && std::count_if(top.begin(), top.end(), [](char b) {
                                      return (b & 0xc0) != 0x80;
                                    }) == static_cast<std::ptrdiff_t>(width);
      })) << tmux_.capture();
      for (int time = 0; time < 3; ++time) {
        const std::vector<std::string> box = corner();
        ASSERT_EQ(box.size(), 5u) << tmux_.capture();
        size_t line = 1;
        if (c.clock) {
          EXPECT_TRUE(std::regex_match(box[line++], time_line)) << box[1];
        }
        EXPECT_TRUE(std::regex_match(box[line++], locked_line)) << box[line - 1];
        EXPECT_TRUE(box[line].starts_with("\u2502 " + c.shown + " ")) << box[line];
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
      }
    };
    look(80);
    if (c.resize) {
      // Back to the first size before the end: tmux itself mixes the two
      // screens when the alternate one is left at another size.
      for (const auto& [cols, rows] : {std::pair{"100", "30"}, std::pair{"80", "25"}}) {
        ASSERT_EQ(tmux_.run({"resize-window", "-t", "main", "-x", cols, "-y", rows}).exit_code, 0);
        look(std::stoul(cols));
      }
    }
    ASSERT_NO_FATAL_FAILURE(unlock());
    expect_unlocked();
  }
}

TEST_F(Lock, WrongPasswordsStayLockedAndTheNumberIsToldAtTheEnd) {
  ASSERT_NO_FATAL_FAILURE(start({"saver1"}));
  for (int failure = 1; failure <= 2; ++failure) {
    SCOPED_TRACE("failure " + std::to_string(failure));
    type("wrong" + std::to_string(failure));
    key("Enter");
    // During the delay the box says so and takes no password.
    ASSERT_TRUE(wait_for([&](const std::string& s) { return failure_shown(s, failure, false); }))
        << tmux_.capture();
    ASSERT_TRUE(wait_for([&](const std::string& s) { return failure_shown(s, failure, true); }))
        << tmux_.capture();
    EXPECT_TRUE(still_locked());
  }
  ASSERT_NO_FATAL_FAILURE(unlock());
  expect_unlocked("2 failed attempts since [0-2][0-9]:[0-5][0-9]");
}

// Each failure's wait is its share of the backoff, counted in the short
// build's second: from the Enter to the prompt again, at least the delay,
// and not half a second more.
TEST_F(Lock, EachWrongPasswordWaitsTwiceAsLongAsTheOneBefore) {
  program_ = quick_lock();
  ASSERT_NO_FATAL_FAILURE(start({"saver1"}));
  constexpr int failures = 5;
  for (int failure = 1; failure <= failures; ++failure) {
    SCOPED_TRACE("failure " + std::to_string(failure));
    type("wrong" + std::to_string(failure));
    const auto entered = std::chrono::steady_clock::now();
    key("Enter");
    ASSERT_TRUE(wait_for([&](const std::string& s) { return failure_shown(s, failure, true); }))
        << tmux_.capture();
    const auto waited = std::chrono::steady_clock::now() - entered;
    const auto delay = failure_delay_seconds(failure) * quick_second;
    EXPECT_GE(waited, delay);
    EXPECT_LT(waited, delay + std::chrono::milliseconds(500));
  }
  ASSERT_NO_FATAL_FAILURE(unlock());
  expect_unlocked(std::to_string(failures) + " failed attempts since [0-2][0-9]:[0-5][0-9]");
}

// Enter and Esc on the picture only bring the prompt up: no try, no going
// back.
TEST_F(Lock, EnterOrEscOnThePictureOnlyBringsThePromptUp) {
  ASSERT_NO_FATAL_FAILURE(start({"shadewalk"}));
  for (std::string bringing : {"Enter", "Escape"}) {
    SCOPED_TRACE(bringing);
    key(bringing);
    EXPECT_TRUE(wait_for(prompt_shown)) << tmux_.capture();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(prompt_shown(tmux_.capture())) << tmux_.capture();
    EXPECT_FALSE(shows(tmux_.capture(), "Wrong password"));
    back_to_the_picture();
  }
  ASSERT_NO_FATAL_FAILURE(unlock());
  expect_unlocked();  // and no failed attempt to tell
}

// Whatever key brings the prompt up, in the same read as the password or
// not, is not the password's first character.
TEST_F(Lock, TheKeyThatBringsThePromptUpIsNotPartOfThePassword) {
  for (std::string_view waking : {" ", "\xc3\xa4", "\x1b[M !!"}) {
    SCOPED_TRACE(testing::PrintToString(std::string(waking)));
    ASSERT_NO_FATAL_FAILURE(start({"shadewalk"}));
    send_bytes(std::string(waking) + password + "\r");
    ASSERT_TRUE(wait_for([](const std::string& s) { return shows(s, "status "); }))
        << tmux_.capture();
    expect_unlocked();  // and no failed attempt
    tmux_.kill_server();
  }
}

// One mark says that something is typed, the same for one key as for forty:
// Backspace and Ctrl-U are seen to empty the line, and its length is never
// shown.
TEST_F(Lock, TheBoxShowsWhetherAnythingIsTypedButNotHowMuch) {
  const std::string mark = "\u25a0";
  ASSERT_NO_FATAL_FAILURE(start({"shadewalk"}));
  ASSERT_NO_FATAL_FAILURE(bring_up_the_prompt());
  const std::string nothing_typed = tmux_.capture();
  EXPECT_FALSE(shows(nothing_typed, mark));
  type("x");
  ASSERT_TRUE(wait_for([&](const std::string& s) { return shows(s, mark); })) << tmux_.capture();
  const std::string one_typed = tmux_.capture();
  type(std::string(39, 'x'));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(tmux_.capture(), one_typed);
  tmux_.run({"send-keys", "-t", "main", "-N", "40", "BSpace"});
  EXPECT_TRUE(wait_for([&](const std::string& s) { return s == nothing_typed; }))
      << tmux_.capture();
  type("abc");
  ASSERT_TRUE(wait_for([&](const std::string& s) { return shows(s, mark); })) << tmux_.capture();
  key("C-u");
  EXPECT_TRUE(wait_for([&](const std::string& s) { return s == nothing_typed; }))
      << tmux_.capture();
  ASSERT_NO_FATAL_FAILURE(unlock());
  expect_unlocked();
}

// An old-style mouse report, ESC [ M and three bytes, is one key: it types
// nothing, not even the mark.
TEST_F(Lock, AnOldStyleMouseReportTypesNothing) {
  ASSERT_NO_FATAL_FAILURE(start({"shadewalk"}));
  ASSERT_NO_FATAL_FAILURE(bring_up_the_prompt());
  send_bytes("\x1b[M !!\x1b[M#!!");  // a press and a release at the top left
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(shows(tmux_.capture(), "\u25a0")) << tmux_.capture();
  ASSERT_NO_FATAL_FAILURE(unlock());
  expect_unlocked();
}

// Whoever comes back reads the failures since the lock began in the box,
// before unlocking: under tmux the line on the way out is drawn over at once.
TEST_F(Lock, TheFailuresSoFarAreInTheBoxAsSoonAsItComesUp) {
  program_ = quick_lock();
  ASSERT_NO_FATAL_FAILURE(start({"saver1"}));
  for (int failure = 1; failure <= 2; ++failure) {
    ASSERT_NO_FATAL_FAILURE(bring_up_the_prompt());
    type("wrong");
    key("Enter");
    ASSERT_TRUE(wait_for([&](const std::string& s) { return failure_shown(s, failure, true); }))
        << tmux_.capture();
  }
  back_to_the_picture();
  const std::regex two_failures("2 failed attempts since [0-2][0-9]:[0-5][0-9]");
  key("a");
  EXPECT_TRUE(wait_for([&](const std::string& s) {
    return prompt_shown(s) && std::regex_search(s, two_failures) && !shows(s, "Wrong password");
  })) << tmux_.capture();
  ASSERT_NO_FATAL_FAILURE(unlock());
  expect_unlocked("2 failed attempts since [0-2][0-9]:[0-5][0-9]");
}

// Raw keys: none of them is a signal, an end of input or flow control.
TEST_F(Lock, ControlKeysOnThePictureAndAtThePromptAreJustKeys) {
  ASSERT_NO_FATAL_FAILURE(start({"shadewalk"}));
  for (std::string control : {"C-c", "C-\\", "C-z", "C-d", "C-s", "C-q"}) {
    SCOPED_TRACE(control);
    key(control);
    EXPECT_TRUE(wait_for(prompt_shown)) << tmux_.capture();
    key(control);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(prompt_shown(tmux_.capture())) << tmux_.capture();
    EXPECT_TRUE(still_locked());
    back_to_the_picture();
  }
  ASSERT_NO_FATAL_FAILURE(unlock());
  expect_unlocked();
}

// The timeout counts from the last key, in the short build's second.
TEST_F(Lock, APromptWithoutAKeyGivesWayToThePictureAtItsTimeout) {
  program_ = quick_lock();
  ASSERT_NO_FATAL_FAILURE(start({"saver1"}));
  const auto timeout = prompt_timeout_seconds * quick_second;
  const auto typed = std::chrono::steady_clock::now();
  type("x");
  ASSERT_TRUE(wait_for(prompt_shown));
  std::this_thread::sleep_until(typed + timeout * 8 / 10);
  EXPECT_TRUE(prompt_shown(tmux_.capture())) << "the prompt went before its time";
  EXPECT_TRUE(wait_for(locked_picture, 10)) << tmux_.capture();
  EXPECT_GE(std::chrono::steady_clock::now() - typed, timeout);
  EXPECT_TRUE(still_locked());
  ASSERT_NO_FATAL_FAILURE(unlock());
  expect_unlocked();
}

TEST_F(Lock, AResizeAtThePromptKeepsThePromptAndItsLine) {
  ASSERT_NO_FATAL_FAILURE(start({"saver3"}));
  key("Enter");
  ASSERT_TRUE(wait_for(prompt_shown));
  type(password.substr(0, 4));
  ASSERT_EQ(tmux_.run({"resize-window", "-t", "main", "-x", "110", "-y", "40"}).exit_code, 0);
  // Drawn again in the middle of the new size.
  EXPECT_TRUE(wait_for([&](const std::string& screen) {
    std::istringstream in(screen);
    int row = 0;
    for (std::string line; std::getline(in, line); ++row)
      if (shows(line, "Password:")) return row > 16 && row < 24 && prompt_shown(screen);
    return false;
  })) << tmux_.capture();
  ASSERT_NO_FATAL_FAILURE(unlock(password.substr(4)));
  expect_unlocked();
}

// Every line end of a paste after the first is dropped with the failure,
// the right password among them.
TEST_F(Lock, APasteOfManyLinesIsOneTry) {
  ASSERT_NO_FATAL_FAILURE(start({"shadewalk"}));
  std::string paste;
  for (int i = 0; i < 200; ++i) paste += "guess number " + std::to_string(i) + "\n";
  paste += password + "\n" + std::string(3000, 'x') + "\n";
  ASSERT_EQ(tmux_.run({"set-buffer", "--", paste}).exit_code, 0);
  ASSERT_EQ(tmux_.run({"paste-buffer", "-t", "main"}).exit_code, 0);
  ASSERT_TRUE(wait_for([](const std::string& s) { return failure_shown(s, 1, true); }))
      << tmux_.capture();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_TRUE(still_locked());
  ASSERT_NO_FATAL_FAILURE(unlock());
  expect_unlocked("1 failed attempt since [0-2][0-9]:[0-5][0-9]");
}

TEST_F(Lock, APictureKilledWithTermOrKillLeavesItLocked) {
  ASSERT_NO_FATAL_FAILURE(start({"shadewalk"}));
  for (int signal_number : {SIGTERM, SIGKILL}) {
    SCOPED_TRACE(signal_number);
    std::this_thread::sleep_for(std::chrono::milliseconds(2200));  // a picture that lived
    const pid_t picture = child_of(lock_);
    ASSERT_NE(picture, 0);
    ASSERT_EQ(kill(picture, signal_number), 0);
    EXPECT_TRUE(wait_for([&](const std::string&) {
      pid_t now = child_of(lock_);
      return now != 0 && now != picture;
    })) << "no new picture";
    EXPECT_TRUE(still_locked());
    key("a");
    EXPECT_TRUE(wait_for(prompt_shown)) << tmux_.capture();
    back_to_the_picture();
  }
  ASSERT_NO_FATAL_FAILURE(unlock());
  expect_unlocked();
}

// The line of each picture shown, which the lock's screen would draw over,
// is on the user's screen after the unlock, in the order shown: the first
// picture's, one for each cycle, and those of a picture that was killed.
TEST_F(Lock, VerboseLinesComeAfterTheUnlockInOrder) {
  ASSERT_NO_FATAL_FAILURE(start({"saver1", "--cycle", "1", "--verbose"}));
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  const pid_t picture = child_of(lock_);
  ASSERT_NE(picture, 0);
  ASSERT_EQ(kill(picture, SIGKILL), 0);
  ASSERT_TRUE(wait_for([&](const std::string&) {
    const pid_t now = child_of(lock_);
    return now != 0 && now != picture;
  })) << "no new picture";
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  ASSERT_NO_FATAL_FAILURE(unlock());
  std::vector<std::string> got = lines();
  ASSERT_GE(got.size(), 3u) << tmux_.capture();
  EXPECT_EQ(got.front(), user_text);
  EXPECT_EQ(std::vector<std::string>(got.end() - 2, got.end()),
            (std::vector<std::string>{"modes kept", "status 0"}));
  const std::vector<std::string> said(got.begin() + 1, got.end() - 2);
  // Each cycle takes a new seed for the saver named; the new picture starts
  // at the seed given again.
  const std::regex picture_line("talvenik: saver1 --seed [0-9]+");
  ASSERT_GE(said.size(), 4u) << tmux_.capture();
  EXPECT_EQ(said.front(), "talvenik: saver1 --seed 5");
  size_t restarts = 0;
  for (size_t i = 0; i < said.size(); ++i) {
    EXPECT_TRUE(std::regex_match(said[i], picture_line)) << said[i];
    restarts += i > 0 && said[i] == said[i - 1];
  }
  EXPECT_LE(restarts, 1u) << tmux_.capture();
}

// A picture that dies at once, again and again, is not started for ever:
// the screen stays blank, and locked.
TEST_F(Lock, APictureThatKeepsDyingLeavesABlankScreen) {
  ASSERT_NO_FATAL_FAILURE(start({"shadewalk"}));
  for (int death = 0; death < 3; ++death) {
    pid_t picture = 0;
    ASSERT_TRUE(wait_for([&](const std::string&) { return (picture = child_of(lock_)) != 0; }));
    ASSERT_EQ(kill(picture, SIGKILL), 0);
    ASSERT_TRUE(wait_for([&](const std::string&) { return child_of(lock_) != picture; }));
  }
  EXPECT_TRUE(wait_for([](const std::string& screen) { return drawn_cells(screen) == 0; }))
      << tmux_.capture();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(child_of(lock_), 0);
  EXPECT_TRUE(still_locked());
  key("a");
  EXPECT_TRUE(wait_for(prompt_shown)) << tmux_.capture();
  key("Escape");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(still_locked());
  ASSERT_NO_FATAL_FAILURE(unlock());
  expect_unlocked();
}

// NUL bytes, invalid UTF-8, escape sequences, mouse reports and a line
// longer than the password's buffer: a wrong password, nothing worse.
TEST_F(Lock, HostileBytesAreAWrongPasswordAtWorst) {
  ASSERT_NO_FATAL_FAILURE(start({"shadewalk"}));
  std::vector<std::string> hostile = {"send-keys", "-t", "main", "-H"};
  for (std::string_view bytes :
       {std::string_view("\0\0a\xff\xfe\xc3\x28\x1b[M !!\x1b[<0;3;4M\x1b]0;x\x07\x1bPq\x1b\\", 30),
        std::string_view("\x1b[200~pasted\x1b[201~\x1b[1;5A\x9b\xe2\x82")})
    for (unsigned char byte : bytes) {
      char hex[3];
      std::snprintf(hex, sizeof hex, "%02x", byte);
      hostile.push_back(hex);
    }
  ASSERT_EQ(tmux_.run(hostile).exit_code, 0);
  ASSERT_TRUE(wait_for(prompt_shown)) << tmux_.capture();
  type(std::string(600, 'a'));
  key("Enter");
  EXPECT_TRUE(wait_for([](const std::string& s) { return failure_shown(s, 1, true); }))
      << tmux_.capture();
  EXPECT_TRUE(still_locked());
  ASSERT_NO_FATAL_FAILURE(unlock());
  expect_unlocked("1 failed attempt since [0-2][0-9]:[0-5][0-9]");
}

// The way out from another login, for a user who forgot the password.
TEST_F(Lock, TermEndsItWithTheTerminalAsItWas) {
  ASSERT_NO_FATAL_FAILURE(start({"saver1"}));
  ASSERT_EQ(kill(lock_, SIGTERM), 0);
  ASSERT_TRUE(wait_for([](const std::string& s) { return shows(s, "status "); }));
  EXPECT_EQ(lines(),
            (std::vector<std::string>{user_text, "Terminated", "modes kept", "status 143"}));
}

// What PAM's modules say is in the box.
TEST_F(Lock, PamsMessagesAreShown) {
  pam_ = std::make_unique<PamService>("auth optional " + std::string(TALVENIK_PAM_WRAPPER_MODULES) +
                                      "/pam_chatty.so num_lines=1 error\n");
  ASSERT_NO_FATAL_FAILURE(start({"shadewalk"}));
  type("wrong");
  key("Enter");
  EXPECT_TRUE(wait_for([](const std::string& s) {
    return shows(s, "Authentication generated an error") && shows(s, "Wrong password");
  })) << tmux_.capture();
  ASSERT_TRUE(wait_for(prompt_shown));
}

// A module that asks again (a second factor) gets a line of its own.
TEST_F(Lock, PamsSecondQuestionGetsALineOfItsOwn) {
  pam_ = std::make_unique<PamService>("", true);
  ASSERT_NO_FATAL_FAILURE(start({"shadewalk"}));
  ASSERT_NO_FATAL_FAILURE(bring_up_the_prompt());
  type(password);
  key("Enter");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(prompt_shown(tmux_.capture())) << tmux_.capture();
  EXPECT_FALSE(shows(tmux_.capture(), "Wrong password"));
  ASSERT_NO_FATAL_FAILURE(unlock(std::string(PamService::second_answer)));
  expect_unlocked();
}

// The password's page is locked in memory, and the process is not
// dumpable: not even its own user reads it through /proc.
TEST_F(Lock, ItsMemoryIsLockedAndItsOwnUserCannotReadIt) {
  const std::string setpriv = find_tool("setpriv");
  if (tool_missing(setpriv, "util-linux")) GTEST_SKIP() << "needs the package util-linux";
  if (lacking(getuid() == 0, "root, to run the lock as another user"))
    GTEST_SKIP() << "needs root, to run the lock as another user";
  const std::vector<std::string> as_nobody = {setpriv, "--reuid=65534", "--regid=65534",
                                              "--clear-groups"};
  const passwd* nobody = getpwuid(65534);
  ASSERT_NE(nobody, nullptr);
  // Wherever the build is, nobody may be unable to reach it (a home of mode
  // 0700): the lock runs from a copy of the lock program (what talvenik
  // --lock runs) in a folder anybody may enter, its service files beside
  // it. It links no library of the build.
  TempFolder reachable("/tmp");
  std::filesystem::permissions(reachable.path(), std::filesystem::perms::owner_all |
                                                     std::filesystem::perms::group_read |
                                                     std::filesystem::perms::group_exec |
                                                     std::filesystem::perms::others_read |
                                                     std::filesystem::perms::others_exec);
  program_ = reachable.file("talvenik");
  std::filesystem::copy_file(TALVENIK_LOCK_PROGRAM_FILE, program_);
  pam_ = std::make_unique<PamService>("", false, nobody->pw_name, reachable.path());
  runner_ = as_nobody;
  ASSERT_NO_FATAL_FAILURE(start({"shadewalk"}));

  std::ifstream status("/proc/" + std::to_string(lock_) + "/status");
  std::string locked;
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("VmLck:")) locked = line;
  EXPECT_NE(locked, "");
  EXPECT_EQ(locked.find(" 0 kB"), std::string::npos) << locked;
  std::vector<std::string> read_its_environment = as_nobody;
  read_its_environment.insert(read_its_environment.end(),
                              {find_tool("cat"), "/proc/" + std::to_string(lock_) + "/environ"});
  ChildResult read = run_program(read_its_environment);
  EXPECT_NE(read.exit_code, 0) << "its own user read /proc/" << lock_ << "/environ";
  ASSERT_NO_FATAL_FAILURE(unlock());
  expect_unlocked();
}

// A key typed in the lock's first moments, before its own signal actions
// are set (here each signal is sent to it as it reads its options), neither
// ends nor stops it. Run by a job-control shell, where a stop would stop it.
TEST_F(Lock, AKeyboardSignalInItsFirstMomentsNeitherEndsNorStopsIt) {
  shell_command_ = {find_tool("bash"), "--norc", "--noprofile", "-i", "-c"};
  for (int signal_number : {SIGINT, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU}) {
    SCOPED_TRACE(sigabbrev_np(signal_number));
    lock_environment(TALVENIK_LOCK_TEST_PRELOAD,
                     {"TALVENIK_TEST_SIGNAL_WHILE_PARSING=" + std::to_string(signal_number)});
    ASSERT_NO_FATAL_FAILURE(start({"shadewalk"}));
    EXPECT_TRUE(still_locked());
    ASSERT_NO_FATAL_FAILURE(unlock());
    expect_unlocked();
    tmux_.kill_server();
  }
}

// Nothing typed at the prompt stays in memory once its try is over: not
// in the lock's after a wrong password (through the system's pam_unix, which
// keeps the password it was given while its PAM transaction lasts), nor in a
// picture's process started after it, nor in the lock's after the right one,
// stopped just before it exits. Looked for as root through /proc/PID/mem.
TEST_F(Lock, NoTypedPasswordStaysInMemoryAfterItsTry) {
  if (getuid() != 0) GTEST_SKIP() << "needs root, to read the lock's memory";
  pam_ = std::make_unique<PamService>(PamService::Only{"auth required pam_unix.so nodelay\n"});
  ASSERT_NO_FATAL_FAILURE(start({"shadewalk"}));
  const std::string wrong = "Wr0ng-p4ssw0rd-Q7x";
  ASSERT_NO_FATAL_FAILURE(bring_up_the_prompt());
  type(wrong);
  key("Enter");
  ASSERT_TRUE(wait_for([](const std::string& s) { return failure_shown(s, 1, true); }))
      << tmux_.capture();
  EXPECT_EQ(found_in_memory(lock_, wrong), "") << "the wrong password, after its try";
  // The picture's process at the prompt is the one from before the try: a
  // new one comes once it is gone and the picture shows again.
  const pid_t first_picture = child_of(lock_);
  ASSERT_NE(first_picture, 0);
  ASSERT_EQ(kill(first_picture, SIGKILL), 0);
  back_to_the_picture();
  pid_t picture = 0;
  ASSERT_TRUE(wait_for([&](const std::string&) {
    picture = child_of(lock_);
    return picture != 0 && picture != first_picture;
  })) << "no new picture";
  EXPECT_EQ(found_in_memory(picture, wrong), "") << "the wrong password, in the new picture";
  ASSERT_EQ(kill(lock_, SIGTERM), 0);
  ASSERT_TRUE(wait_for([](const std::string& s) { return shows(s, "status 143"); }));
  tmux_.kill_server();

  pam_ = std::make_unique<PamService>();
  lock_environment(TALVENIK_LOCK_TEST_PRELOAD, {"TALVENIK_TEST_STOP_BEFORE_EXIT=1"});
  ASSERT_NO_FATAL_FAILURE(start({"shadewalk"}));
  ASSERT_NO_FATAL_FAILURE(bring_up_the_prompt());
  type(password);
  key("Enter");
  ASSERT_TRUE(wait_for([&](const std::string&) { return process_state(lock_) == 'T'; }))
      << "it did not come to its end";
  // pam_matrix reads its password file, "user:password:service", which the
  // freed memory of its module may still hold: that line is not typed.
  EXPECT_EQ(found_in_memory(lock_, password, user_name() + ":"), "")
      << "the right password, as the lock ends";
  ASSERT_EQ(kill(lock_, SIGCONT), 0);
  ASSERT_TRUE(wait_for([](const std::string& s) { return shows(s, "status "); }))
      << tmux_.capture();
  expect_unlocked();
}

// While the prompt is up the lock wakes on its tick, key or no key: its
// context switches, which any account reads in /proc/PID/status, grow the
// same while keys are typed at odd moments as while none is.
TEST_F(Lock, ItsWakeUpsAtThePromptDoNotFollowTheKeys) {
  ASSERT_NO_FATAL_FAILURE(start({"shadewalk"}));
  ASSERT_NO_FATAL_FAILURE(bring_up_the_prompt());
  using Clock = std::chrono::steady_clock;
  const auto measured = std::chrono::milliseconds(1500);
  auto switches_over = [&](const std::function<void()>& meanwhile) {
    const long before = status_field(lock_, "voluntary_ctxt_switches");
    const auto until = Clock::now() + measured;
    meanwhile();
    std::this_thread::sleep_until(until);
    return status_field(lock_, "voluntary_ctxt_switches") - before;
  };
  const long idle = switches_over([] {});
  const long typing = switches_over([&] {
    const int pauses_ms[] = {7, 61, 3, 140, 22, 9, 88, 35, 1, 57, 13, 170, 29, 4, 76, 41};
    for (int pause : pauses_ms) {
      type("x");
      std::this_thread::sleep_for(std::chrono::milliseconds(pause));
    }
  });
  EXPECT_GT(idle, 0);
  EXPECT_NEAR(typing, idle, 4) << "16 keys typed";
  key("C-u");
  ASSERT_NO_FATAL_FAILURE(unlock());
  expect_unlocked();
}

// Stopped and continued: here by a bare bash, whose job it is, which takes
// its own modes back at the stop (and the terminal with them) and gives it
// back at `fg`. The lock takes its modes and its screen back before it reads
// a key: nothing typed shows, and the password opens it.
TEST_F(Lock, AfterAStopAndAContinueItTakesItsModesBackBeforeAKey) {
  ASSERT_EQ(tmux_
                .run({"new-session", "-d", "-s", "main", "-x", "80", "-y", "25", find_tool("env"),
                      "PS1=user$ ", find_tool("bash"), "--norc", "--noprofile", "-i"})
                .exit_code,
            0);
  ASSERT_EQ(tmux_.run({"pipe-pane", "-O", "-t", "main", "cat >>" + raw_.file("raw")}).exit_code, 0);
  ASSERT_TRUE(wait_for([](const std::string& s) { return shows(s, "user$"); }));
  lock_environment();
  std::string command = "env";
  for (const std::string& setting : env_) command += " '" + setting + "'";
  type(command + " " + program_ + " --lock shadewalk");
  key("Enter");
  ASSERT_TRUE(wait_for(locked_picture)) << tmux_.capture();
  shell_ = std::stoi(tmux_.run({"display", "-p", "-t", "main", "#{pane_pid}"}).out);
  lock_ = lock_under(shell_);
  ASSERT_NE(lock_, 0);

  ASSERT_EQ(kill(lock_, SIGSTOP), 0);
  ASSERT_TRUE(wait_for([](const std::string& s) { return shows(s, "Stopped"); }))
      << tmux_.capture();
  type("fg");
  key("Enter");
  const std::string tty = tmux_.run({"display", "-p", "-t", "main", "#{pane_tty}"}).out;
  const int terminal = open(tty.substr(0, tty.size() - 1).c_str(), O_RDONLY | O_NOCTTY);
  ASSERT_GE(terminal, 0) << tty;
  termios modes{};
  EXPECT_TRUE(wait_for([&](const std::string&) {
    return tcgetattr(terminal, &modes) == 0 && !(modes.c_lflag & (ECHO | ICANON | ISIG)) &&
           !(modes.c_iflag & IXON);
  })) << "the lock's modes did not come back";
  close(terminal);
  EXPECT_EQ(tmux_.run({"display", "-p", "-t", "main", "#{alternate_on}"}).out, "1\n");
  const size_t typed_from = raw().size();
  key("Space");
  ASSERT_TRUE(wait_for(prompt_shown)) << tmux_.capture();
  type(password);
  key("Enter");
  ASSERT_TRUE(wait_for([&](const std::string&) {
    return tmux_.run({"display", "-p", "-t", "main", "#{alternate_on}"}).out == "0\n";
  })) << tmux_.capture();
  type("echo status $?");
  key("Enter");
  EXPECT_TRUE(wait_for([](const std::string& s) { return shows(s, "status 0"); }))
      << tmux_.capture();
  EXPECT_FALSE(shows(raw().substr(typed_from), password.substr(0, 4))) << "the password showed";
}

// On a terminal that stops reading, the box the lock owes it is not lost
// for good: it shows once the terminal reads again.
TEST_F(Lock, TheBoxOwedToATerminalThatIsBehindShowsOnceItReadsAgain) {
  PtySession session({front_door(), "--lock", "--rate", "1000000000", "shadewalk"},
                     user_terminal(25, 80, pam_->env()));
  ASSERT_TRUE(read_draws(session, 0, 100, 10)) << "no picture";
  // Unread, the picture fills what the terminal holds; the box cannot go.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  session.type(" ");
  std::this_thread::sleep_for(std::chrono::milliseconds(2000));
  EXPECT_TRUE(session.read_until_text("Password:", 10)) << "the box never came";
}

// Behind or not, SIGTERM and a hang-up end it at once.
TEST_F(Lock, TermAndAHangUpEndItOnATerminalThatIsBehind) {
  for (bool hang_up : {false, true}) {
    SCOPED_TRACE(hang_up ? "a hang-up" : "SIGTERM");
    PtySession session({front_door(), "--lock", "--rate", "1000000000", "shadewalk"},
                       user_terminal(25, 80, pam_->env()));
    ASSERT_TRUE(read_draws(session, 0, 100, 10)) << "no picture";
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    session.type(" ");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto ended_at = std::chrono::steady_clock::now();
    if (hang_up)
      session.hang_up();
    else
      ASSERT_EQ(kill(session.pid(), SIGTERM), 0);
    ChildResult result = session.finish(10);
    EXPECT_FALSE(result.timed_out);
    EXPECT_LT(std::chrono::steady_clock::now() - ended_at, std::chrono::seconds(3));
    if (hang_up)
      EXPECT_EQ(result.exit_code, 1);
    else
      EXPECT_EQ(result.signal, SIGTERM);
  }
}

// The terminal gone: the lock ends with status 1.
TEST_F(Lock, AHangUpEndsItWithStatusOne) {
  PamService pam;
  PtySession session({front_door(), "--lock", "shadewalk"}, user_terminal(25, 80, pam.env()));
  ASSERT_TRUE(read_draws(session, 0, 100, 10)) << "no picture";
  session.hang_up();
  ChildResult result = session.finish(10);
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.exit_code, 1);
}

// Each refusal comes before anything is locked, with status 2.
TEST(LockRefusal, WhereTheLockCouldNotOpenOrCouldOpenAnotherWay) {
  TempFolder no_service;
  const std::vector<std::string> wrapped_without_service = {
      "PAM_WRAPPER=1", "PAM_WRAPPER_SERVICE_DIR=" + no_service.path().string()};
  // talvenik moved away from the lock program it runs.
  TempFolder moved;
  const std::string alone = moved.file("talvenik");
  std::filesystem::copy_file(front_door(), alone);
  struct Case {
    std::string what;
    std::vector<std::string> argv;
    Via via;
    std::vector<std::string> env;
    std::string said;
  } cases[] = {
      {"input not a terminal",
       {front_door(), "--lock"},
       Via::piped_input,
       {},
       "standard input is not a terminal"},
      {"--steps",
       {front_door(), "--lock", "--steps", "10"},
       Via::pty,
       {},
       "cannot go with --steps"},
      {"--keys", {front_door(), "--keys", "--lock"}, Via::pty, {}, "cannot go with --keys"},
      {"built without PAM", {TALVENIK_WITHOUT_PAM, "--lock"}, Via::pty, {}, "built without PAM"},
      {"no lock program", {alone, "--lock"}, Via::pty, {}, "cannot run the lock program"},
      {"no service file",
       {front_door(), "--lock"},
       Via::pty,
       wrapped_without_service,
       no_service.path().string() + "/talvenik is missing"},
      {"a service folder named with controls",
       {front_door(), "--lock"},
       Via::pty,
       {"PAM_WRAPPER=1",
        "PAM_WRAPPER_SERVICE_DIR=/no\x1b[2J\xc2\x9b"
        "2J"},
       "the PAM service file /no_[2J_2J/talvenik is missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChildOptions options = user_terminal(25, 80, c.env);
    options.via = c.via;
    options.timeout_seconds = 10;
    ChildResult result = run_program(c.argv, options);
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_TRUE(shows(result.out + result.err, c.said)) << result.out << result.err;
    EXPECT_FALSE(shows(result.out, "\x1b[?1049h")) << "it showed a lock";
  }
}

// Without a service file in PAM's folders, PAM would fall back on "other".
// Where the machine has one installed, the lock runs in a mount namespace
// of its own in which an empty folder hides it.
TEST(LockRefusal, WithoutTheServiceFileItSaysWhereItGoes) {
  std::vector<std::string> argv = {front_door(), "--lock"};
  std::string hide;
  for (const char* folder : {"/etc/pam.d", "/usr/lib/pam.d"})
    if (access((std::string(folder) + "/talvenik").c_str(), F_OK) == 0)
      hide += "mount --bind \"$0\" " + std::string(folder) + " && ";
  TempFolder empty;
  if (!hide.empty()) {
    const std::string unshare = find_tool("unshare");
    if (tool_missing(unshare, "util-linux")) GTEST_SKIP() << "needs the package util-linux";
    std::vector<std::string> namespaced = {unshare, "--mount"};
    if (getuid() != 0) namespaced.insert(namespaced.end(), {"--user", "--map-root-user"});
    std::vector<std::string> probe = namespaced;
    probe.push_back(find_tool("true"));
    if (lacking(run_program(probe).exit_code == 0,
                "a mount namespace of its own (unshare), to hide the installed service file"))
      GTEST_SKIP() << "needs a mount namespace of its own, to hide the installed service file";
    namespaced.insert(namespaced.end(), {"/bin/sh", "-c", hide + "exec \"$@\"",
                                         empty.path().string(), front_door(), "--lock"});
    argv = namespaced;
  }
  ChildOptions options = user_terminal(25, 80);
  options.timeout_seconds = 10;
  ChildResult result = run_program(argv, options);
  EXPECT_EQ(result.exit_code, 2) << result.out;
  EXPECT_TRUE(shows(result.out, "/etc/pam.d/talvenik is missing")) << result.out;
}

}  // namespace
}  // namespace talvenik::test
