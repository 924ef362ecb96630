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
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "front_door.hpp"
#include "lock/backoff.hpp"
#include "lock/run_lock.hpp"
#include "support/need_tool.hpp"
#include "support/pty_session.hpp"
#include "support/temp_files.hpp"
#include "tmux_server.hpp"

namespace talvenik::test {
namespace {

const std::string password = "Tr0ub4dor&3";

std::string user_name() {
  const passwd* account = getpwuid(getuid());
  return account ? account->pw_name : "";
}

// The service `talvenik` in a folder of its own, "other" denying, and the
// user's password in pam_matrix's file.
class PamService {
 public:
  // `extra_auth`: modules before the password's; `second_factor`: a second
  // question after it, whose answer is second_answer. Any user may read it
  // where they may enter `under`.
  explicit PamService(const std::string& extra_auth = "", bool second_factor = false,
                      const std::string& user = user_name(),
                      const std::filesystem::path& under = std::filesystem::temp_directory_path())
      : folder_(under) {
    std::filesystem::permissions(folder_.path(), std::filesystem::perms::owner_all |
                                                     std::filesystem::perms::group_read |
                                                     std::filesystem::perms::group_exec |
                                                     std::filesystem::perms::others_read |
                                                     std::filesystem::perms::others_exec);
    const std::string modules = TALVENIK_PAM_WRAPPER_MODULES;
    const std::string matrix = modules + "/pam_matrix.so passdb=" + folder_.file("passdb");
    std::string auth = extra_auth + "auth required " + matrix + "\n";
    if (second_factor)
      auth += "auth required " + modules + "/pam_matrix.so passdb=" + folder_.file("second") +
              " echo\n";
    write_file(folder_.file("talvenik"), auth + "account required " + matrix + "\n");
    write_file(folder_.file("other"), "auth required pam_deny.so\n");
    write_file(folder_.file("passdb"), user + ":" + password + ":talvenik\n");
    write_file(folder_.file("second"), user + ":" + std::string(second_answer) + ":talvenik\n");
  }
  static constexpr std::string_view second_answer = "424242";
  std::vector<std::string> env() const {
    return {"LD_PRELOAD=" + std::string(TALVENIK_PAM_WRAPPER_LIBRARY), "PAM_WRAPPER=1",
            "PAM_WRAPPER_SERVICE_DIR=" + folder_.path().string()};
  }

 private:
  TempFolder folder_;
};

// talvenik built with a lock whose second lasts quick_second.
std::string quick_lock() {
  return TALVENIK_QUICK_LOCK;
}
constexpr std::chrono::milliseconds quick_second(TALVENIK_QUICK_LOCK_SECOND_MS);

bool pam_wrapper_installed() {
  return std::string(TALVENIK_PAM_WRAPPER_LIBRARY) != "" &&
         std::string(TALVENIK_PAM_WRAPPER_MODULES) != "";
}

bool shows(const std::string& screen, const std::string& text) {
  return screen.find(text) != std::string::npos;
}

size_t drawn_cells(const std::string& screen) {
  size_t drawn = 0;
  for (size_t i = 0; i < screen.size(); ++i)
    drawn += screen[i] != ' ' && screen[i] != '\n' && (screen[i] & 0xc0) != 0x80;
  return drawn;
}

bool locked_picture(const std::string& screen) {
  return drawn_cells(screen) >= 50 && !shows(screen, "Password:") && !shows(screen, "status ");
}

bool prompt_shown(const std::string& screen) {
  return shows(screen, "Password:") && shows(screen, user_name() + "@") &&
         !shows(screen, "status ");
}

// The first process /proc lists as a child of `pid`; 0 when none.
pid_t child_of(pid_t pid) {
  std::ifstream children("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) +
                         "/children");
  pid_t child = 0;
  children >> child;
  return child;
}

class Lock : public FrontDoor {
 protected:
  void SetUp() override {
    FrontDoor::SetUp();
    if (tool_missing(find_tool("tmux"), "tmux")) GTEST_SKIP() << "needs the package tmux";
    if (lacking(pam_wrapper_installed(), "the package libpam-wrapper"))
      GTEST_SKIP() << "needs the package libpam-wrapper";
#ifdef TALVENIK_SANITIZED
    // The sanitizer build registers the refusals alone (tests/e2e/CMakeLists.txt).
    GTEST_SKIP() << "pam_wrapper loads PAM with RTLD_DEEPBIND, which AddressSanitizer cannot "
                    "run: the lock's PAM tests run in the plain build";
#endif
    // pam_wrapper copies the services into /tmp/pam.X, X one letter a
    // process: ctest runs these tests in turn, and this lock keeps another
    // run on the machine from taking the same.
    pam_wrapper_turn_ = open("/tmp/talvenik-tests-pam_wrapper.lock", O_RDWR | O_CREAT, 0600);
    ASSERT_GE(pam_wrapper_turn_, 0);
    ASSERT_EQ(flock(pam_wrapper_turn_, LOCK_EX), 0);
  }
  void TearDown() override {
    if (pam_wrapper_turn_ >= 0) close(pam_wrapper_turn_);
  }

  // The lock in the pane "main" of the given size, inside the shell's part
  // (user_text, then "modes kept" and "status N" after it); the pane's raw
  // output collected in `raw` from the start.
  void start(const std::vector<std::string>& args = {}, int rows = 25, int cols = 80) {
    std::vector<std::string> argv = {"new-session",
                                     "-d",
                                     "-s",
                                     "main",
                                     "-x",
                                     std::to_string(cols),
                                     "-y",
                                     std::to_string(rows),
                                     "/bin/sh",
                                     "-c",
                                     around_the_saver("exec sleep 600"),
                                     "sh"};
    argv.insert(argv.end(), runner_.begin(), runner_.end());
    argv.push_back(find_tool("env"));
    // pam_wrapper preloaded into the lock alone.
    for (const std::string& setting : pam_->env()) argv.push_back(setting);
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
  void type(const std::string& text) {
    tmux_.run({"send-keys", "-t", "main", "-l", text});
  }
  void key(const std::string& name) {
    tmux_.run({"send-keys", "-t", "main", name});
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
  bool still_locked() {
    return kill(lock_, 0) == 0 && !shows(tmux_.capture(), "status ");
  }

  // Types the password (or the rest of it) and Enter; the shell's part
  // then says how it ended.
  void unlock(const std::string& typed = password) {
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
  std::string raw() {
    return read_file(raw_.file("raw"));
  }

  Tmux tmux_;
  std::unique_ptr<PamService> pam_ = std::make_unique<PamService>();
  TempFolder raw_;
  std::string program_ = front_door();  // or quick_lock()
  std::vector<std::string> runner_;     // what the lock runs under (another user)
  pid_t shell_ = 0;
  pid_t lock_ = 0;
  int pam_wrapper_turn_ = -1;
};

const std::string failed_since = "[0-9]+ failed attempts? since [0-2][0-9]:[0-5][0-9]";

// A printable key on the picture is the password's first character.
TEST_F(Lock, TheRightPasswordUnlocksAndNothingTypedReachesTheTerminal) {
  ASSERT_NO_FATAL_FAILURE(start({"shadewalk"}));
  type(password.substr(0, 1));
  ASSERT_TRUE(wait_for(prompt_shown)) << tmux_.capture();
  ASSERT_NO_FATAL_FAILURE(unlock(password.substr(1)));
  expect_unlocked();
  const std::string bytes = raw();
  EXPECT_FALSE(bytes.empty());
  for (size_t at = 0; at + 3 <= password.size(); ++at)
    EXPECT_FALSE(shows(bytes, password.substr(at, 3))) << "the terminal got '" << password << "'";
  EXPECT_FALSE(shows(bytes, "***"));
}

TEST_F(Lock, WrongPasswordsStayLockedAndTheNumberIsToldAtTheEnd) {
  ASSERT_NO_FATAL_FAILURE(start({"saver1"}));
  for (int failure = 1; failure <= 2; ++failure) {
    SCOPED_TRACE("failure " + std::to_string(failure));
    type("wrong" + std::to_string(failure));
    key("Enter");
    // During the delay the box says so and takes no password.
    ASSERT_TRUE(wait_for([](const std::string& s) {
      return shows(s, "Wrong password") && !shows(s, "Password:");
    })) << tmux_.capture();
    ASSERT_TRUE(wait_for([](const std::string& s) {
      return shows(s, "Wrong password") && shows(s, "Password:");
    })) << tmux_.capture();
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
    ASSERT_TRUE(wait_for([](const std::string& s) {
      return shows(s, "Wrong password") && shows(s, "Password:");
    })) << tmux_.capture();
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
  type(password.substr(0, 4));
  ASSERT_TRUE(wait_for(prompt_shown));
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
  ASSERT_TRUE(wait_for([](const std::string& s) {
    return shows(s, "Wrong password") && shows(s, "Password:");
  })) << tmux_.capture();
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
  EXPECT_TRUE(wait_for([](const std::string& s) {
    return shows(s, "Wrong password") && shows(s, "Password:");
  })) << tmux_.capture();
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
  // 0700): the lock runs from a copy in a folder anybody may enter, its
  // service files beside it. It links no library of the build.
  TempFolder reachable("/tmp");
  std::filesystem::permissions(reachable.path(), std::filesystem::perms::owner_all |
                                                     std::filesystem::perms::group_read |
                                                     std::filesystem::perms::group_exec |
                                                     std::filesystem::perms::others_read |
                                                     std::filesystem::perms::others_exec);
  program_ = reachable.file("talvenik");
  std::filesystem::copy_file(front_door(), program_);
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

// The lock among the processes under `ancestor`: the first talvenik, which
// the picture's process is a child of; 0 when there is none.
pid_t lock_under(pid_t ancestor) {
  std::ifstream children("/proc/" + std::to_string(ancestor) + "/task/" + std::to_string(ancestor) +
                         "/children");
  for (pid_t child; children >> child;) {
    std::ifstream cmdline("/proc/" + std::to_string(child) + "/cmdline");
    std::string program;
    std::getline(cmdline, program, '\0');
    if (program == front_door()) return child;
    if (pid_t found = lock_under(child)) return found;
  }
  return 0;
}

// The recipes' lock command: the lock, or when it ends without status 0,
// `otherwise`; pam_wrapper preloaded into the lock alone.
std::string lock_command(const PamService& pam, const std::string& otherwise) {
  std::string command = "env";
  for (const std::string& setting : pam.env()) command += " '" + setting + "'";
  return command + " " + front_door() + " --lock shadewalk || " + otherwise;
}

// tmux runs its lock command in the client's terminal, after
// lock-after-time idle seconds or at lock-client; when the lock fails, the
// client detaches and the session stays behind, closed.
TEST_F(Lock, TmuxsLockCommandOpensOnThePasswordAndElseDetaches) {
  const std::string marker = "marker text of the session";
  ChildResult started = tmux_.run({"new-session", "-d", "-s", "main", "-x", "80", "-y", "25",
                                   "/bin/sh", "-c", "printf '" + marker + "\\n'; exec sleep 600"});
  ASSERT_EQ(started.exit_code, 0) << started.err;
  ASSERT_EQ(
      tmux_.run({"set", "-g", "lock-command", lock_command(*pam_, "kill -HUP $PPID")}).exit_code,
      0);
  ASSERT_EQ(tmux_.run({"set", "-g", "lock-after-time", "1"}).exit_code, 0);
  PtySession client(tmux_.command({"attach-session", "-t", "main"}), user_terminal(25, 80));
  ASSERT_TRUE(client.read_until_text(marker, 10)) << "the client did not attach";

  size_t idle_from = client.output().size();
  ASSERT_TRUE(read_draws(client, idle_from, 200, 10)) << "not locked after a second's idling";
  ASSERT_EQ(tmux_.run({"set", "-g", "lock-after-time", "0"}).exit_code, 0);
  size_t typed_at = client.output().size();
  client.type(password + "\r");
  EXPECT_TRUE(client.read_until_text(marker, 10, typed_at)) << "the session was not redrawn";

  std::string name = tmux_.run({"list-clients", "-F", "#{client_name}"}).out;
  ASSERT_FALSE(name.empty());
  name.erase(name.find('\n'));
  size_t locked_at = client.output().size();
  ASSERT_EQ(tmux_.run({"lock-client", "-t", name}).exit_code, 0);
  ASSERT_TRUE(read_draws(client, locked_at, 200, 10)) << "lock-client showed no lock";
  const pid_t lock = lock_under(client.pid());
  ASSERT_NE(lock, 0);
  ASSERT_EQ(kill(lock, SIGTERM), 0);
  ChildResult detached = client.finish(10);
  EXPECT_FALSE(detached.timed_out) << "the client stayed attached";
  EXPECT_EQ(tmux_.run({"list-clients"}).out, "");
  EXPECT_EQ(tmux_.run({"has-session", "-t", "main"}).exit_code, 0) << "the session is gone";
}

// GNU screen runs LOCKPRG with no arguments at lockscreen; the script
// detaches the window when the lock fails.
TEST_F(Lock, ScreensLockProgramOpensOnThePasswordAndElseDetaches) {
  const std::string screen = find_tool("screen");
  if (tool_missing(screen, "screen")) GTEST_SKIP() << "needs the package screen";
  TempFolder folder;
  const std::string marker = "marker text of the window";
  write_file(folder.file("screenrc"), "startup_message off\n");
  write_file(folder.file("screen-lock"),
             "#!/bin/sh\n" + lock_command(*pam_, "kill -HUP $PPID") + "\n");
  std::filesystem::permissions(folder.file("screen-lock"), std::filesystem::perms::owner_all);
  const std::string name = "talvenik-lock-" + std::to_string(getpid());
  std::vector<std::string> env = {"SCREENDIR=" + folder.file("sockets"), "SHELL=/bin/sh",
                                  "LOCKPRG=" + folder.file("screen-lock")};
  auto screen_command = [&](const std::vector<std::string>& args) {
    std::vector<std::string> argv = {find_tool("env"), "-u", "STY"};
    argv.insert(argv.end(), env.begin(), env.end());
    argv.push_back(screen);
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
  };
  struct Quit {
    std::vector<std::string> argv;
    ~Quit() { run_program(argv); }
  } quit{screen_command({"-S", name, "-X", "quit"})};

  // Under a shell, as a login starts it: a detach by SIGHUP is screen's
  // power detach, which hangs up the attacher's parent too.
  std::vector<std::string> argv = {"/bin/sh", "-c", "\"$@\"; exit $?", "sh"};
  for (const std::string& arg :
       screen_command({"-c", folder.file("screenrc"), "-S", name, "/bin/sh", "-c",
                       "printf '" + marker + "\\n'; exec sleep 600"}))
    argv.push_back(arg);
  PtySession session(argv, user_terminal(25, 80));
  ASSERT_TRUE(session.read_until_text(marker, 10)) << "screen did not start";
  for (bool right : {true, false}) {
    SCOPED_TRACE(right ? "the password" : "SIGTERM");
    size_t locked_at = session.output().size();
    ASSERT_EQ(run_program(screen_command({"-S", name, "-X", "lockscreen"})).exit_code, 0);
    ASSERT_TRUE(read_draws(session, locked_at, 200, 10)) << "lockscreen showed no lock";
    if (right) {
      size_t typed_at = session.output().size();
      session.type(password + "\r");
      EXPECT_TRUE(session.read_until_text(marker, 10, typed_at)) << "the window was not redrawn";
    } else {
      const pid_t lock = lock_under(session.pid());
      ASSERT_NE(lock, 0);
      ASSERT_EQ(kill(lock, SIGTERM), 0);
      EXPECT_FALSE(session.finish(10).timed_out) << "the window stayed attached";
      EXPECT_TRUE(shows(run_program(screen_command({"-ls"})).out, "Detached"));
    }
  }
}

// zsh's idle trap runs the lock; when it fails the shell exits.
TEST_F(Lock, ZshsIdleTrapOpensOnThePasswordAndElseTheShellExits) {
  const std::string zsh = find_tool("zsh");
  if (tool_missing(zsh, "zsh")) GTEST_SKIP() << "needs the package zsh";
  ChildOptions options = user_terminal(25, 80, {"HOME=/nonexistent", "PS1=zsh> "});
  options.echo = true;
  PtySession session({zsh, "-f", "-i"}, options);
  ASSERT_TRUE(session.read_until_text("zsh> ", 10)) << "no prompt";
  size_t from = session.output().size();
  session.type("TMOUT=2; TRAPALRM() { " + lock_command(*pam_, "exit") + "; zle reset-prompt }\r");
  ASSERT_TRUE(read_draws(session, from, 200, 10)) << "no lock after the prompt idled";
  from = session.output().size();
  session.type(password + "\r");
  ASSERT_TRUE(session.read_until_text("zsh> ", 10, from)) << "no prompt after the lock";
  from = session.output().size();
  session.type("echo still $((6 * 7))\r");
  EXPECT_TRUE(session.read_until_text("still 42", 5, from)) << "the shell did not go on";

  from = session.output().size();
  ASSERT_TRUE(read_draws(session, from, 200, 10)) << "no lock the second time";
  const pid_t lock = lock_under(session.pid());
  ASSERT_NE(lock, 0);
  ASSERT_EQ(kill(lock, SIGTERM), 0);
  EXPECT_FALSE(session.finish(10).timed_out) << "the shell went on";
}

// Each refusal comes before anything is locked, with status 2.
TEST(LockRefusal, WhereTheLockCouldNotOpenOrCouldOpenAnotherWay) {
  TempFolder no_service;
  const std::vector<std::string> wrapped_without_service = {
      "PAM_WRAPPER=1", "PAM_WRAPPER_SERVICE_DIR=" + no_service.path().string()};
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
