// The README's recipes that make talvenik --lock the lock of tmux, GNU
// screen and zsh, run as written, where a user meets them: in a terminal
// whose first process is the user's shell (a pane of a tmux server of the
// test's own, kept when the shell ends, with what the terminal received
// recorded). Each recipe opens the session on the password; every other end
// of the lock leaves nothing of the user's reachable from that terminal,
// without a glimpse of the session first.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "lock_support.hpp"
#include "support/need_tool.hpp"
#include "support/temp_files.hpp"
#include "tmux_server.hpp"

namespace talvenik::test {
namespace {

const std::string installed_lock = "/usr/games/talvenik --lock";
const std::string marker = "marker text of the session";

// The lines of the code blocks (indented four blanks) of README's section
// on the lock, unindented; an empty line between blocks.
std::vector<std::string> readme_lock_code() {
  std::istringstream readme(read_file(TALVENIK_README));
  std::vector<std::string> code;
  bool in_section = false;
  for (std::string line; std::getline(readme, line);) {
    if (line.starts_with("## ")) in_section = line == "## As the terminal's lock";
    if (!in_section) continue;
    if (line.starts_with("    "))
      code.push_back(line.substr(4));
    else if (!code.empty() && !code.back().empty())
      code.emplace_back();
  }
  return code;
}

// tmux's lock command: the value of README's `set -g lock-command '...'`.
std::string tmux_recipe() {
  const std::string option = "set -g lock-command '";
  for (const std::string& line : readme_lock_code())
    if (line.starts_with(option) && line.ends_with("'"))
      return line.substr(option.size(), line.size() - option.size() - 1);
  return "";
}

// GNU screen's LOCKPRG: README's script, from its #! line to its block's end.
std::string screen_recipe() {
  std::string script;
  for (const std::string& line : readme_lock_code()) {
    if (line == "#!/bin/sh") script = "";
    if (line.empty()) {
      if (script.starts_with("#!")) return script;
      script.clear();
      continue;
    }
    script += line + "\n";
  }
  return script.starts_with("#!") ? script : "";
}

// zsh's idle trap: README's line that defines TRAPALRM.
std::string zsh_recipe() {
  for (const std::string& line : readme_lock_code())
    if (line.starts_with("TRAPALRM()")) return line;
  return "";
}

// The recipe with `lock` where it runs the installed lock.
std::string with_lock(const std::string& recipe, const std::string& lock) {
  const size_t at = recipe.find(installed_lock);
  if (at == std::string::npos) return "";
  return recipe.substr(0, at) + lock + recipe.substr(at + installed_lock.size());
}

// A terminal whose first process is the user's shell (`shell`, run with
// `env` and without tmux's TMUX): the pane "main" of a tmux server of its
// own, kept when the shell ends, whose bytes are recorded.
class Terminal {
 public:
  Terminal(const std::vector<std::string>& env, const std::vector<std::string>& shell) {
    std::vector<std::string> argv = {"new-session",    "-d", "-s",  "main", "-x", "80", "-y", "25",
                                     find_tool("env"), "-u", "TMUX"};
    argv.insert(argv.end(), env.begin(), env.end());
    argv.insert(argv.end(), shell.begin(), shell.end());
    started_ =
        server_.run(argv).exit_code == 0 &&
        server_.run({"set", "-g", "remain-on-exit", "on"}).exit_code == 0 &&
        server_.run({"pipe-pane", "-O", "-t", "main", "cat >>" + raw_.file("raw")}).exit_code == 0;
  }
  bool started() const { return started_; }

  void type_line(const std::string& text) {
    server_.run({"send-keys", "-t", "main", "-l", text});
    server_.run({"send-keys", "-t", "main", "Enter"});
  }
  void key(const std::string& name) { server_.run({"send-keys", "-t", "main", name}); }
  std::string screen() const { return server_.capture(); }
  bool wait_for(const std::function<bool(const std::string&)>& done, double seconds = 10) {
    return server_.wait_for(done, seconds);
  }
  bool shows_text(const std::string& text) {
    return wait_for([&](const std::string& s) { return shows(s, text); });
  }
  // The lock's picture, and nothing of the session.
  bool shows_the_lock() {
    return wait_for([](const std::string& s) { return drawn_cells(s) >= 50 && !shows(s, marker); });
  }
  pid_t shell() const {
    return std::stoi(server_.run({"display", "-p", "-t", "main", "#{pane_pid}"}).out);
  }
  // The lock that runs under the shell, waited for; 0 when none came.
  pid_t lock() {
    pid_t found = 0;
    wait_for([&](const std::string&) { return (found = lock_under(shell())) != 0; });
    return found;
  }
  // Whether the shell has ended, within `seconds`.
  bool shell_gone(double seconds = 10) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    do {
      if (server_.run({"display", "-p", "-t", "main", "#{pane_dead}"}).out == "1\n") return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (Clock::now() < deadline);
    return false;
  }
  std::string received() const { return read_file(raw_.file("raw")); }
  // How much was received once the terminal has had nothing new for a
  // moment: what comes after is new.
  size_t settled() {
    size_t size = received().size();
    for (int quiet = 0, polls = 0; quiet < 5 && polls < 100; ++polls) {
      std::this_thread::sleep_for(std::chrono::milliseconds(40));
      const size_t now = received().size();
      quiet = now == size ? quiet + 1 : 0;
      size = now;
    }
    return size;
  }

 private:
  Tmux server_;
  TempFolder raw_;
  bool started_ = false;
};

// The ways a lock ends other than by the password.
enum class Ending { term, crash, kill, refusal, not_installed, stop };

struct Way {
  std::string name;
  Ending ending;
  bool job_suspended = false;  // the user has a job suspended in the shell
};

const std::vector<Way> ends_of_every_recipe = {
    {"SIGTERM, as from another login", Ending::term},
    {"a crash (SIGSEGV)", Ending::crash},
    {"SIGKILL, as the out-of-memory killer sends", Ending::kill},
    {"a refusal at the start (no PAM service)", Ending::refusal},
    {"a lock that is not installed", Ending::not_installed},
};

class Recipe : public PamLockTest {
 protected:
  // The lock a recipe runs in place of the installed one, for `ending`.
  std::string lock_for(Ending ending) const {
    if (ending == Ending::not_installed) return "/nonexistent/talvenik --lock";
    return "env " + quoted_env(*pam_) + " " + front_door() + " --lock shadewalk";
  }
  // Before the lock is started.
  void prepare(Ending ending) const {
    if (ending == Ending::refusal) pam_->remove_service_file();
  }
  // Ends the lock started under the terminal's shell in its way (the ways
  // that start none need nothing more).
  void end(Terminal& terminal, Ending ending) {
    int signal_number = 0;
    switch (ending) {
      case Ending::term:
        signal_number = SIGTERM;
        break;
      case Ending::crash:
        signal_number = SIGSEGV;
        break;
      case Ending::kill:
        signal_number = SIGKILL;
        break;
      case Ending::stop:
        signal_number = SIGSTOP;
        break;
      case Ending::refusal:
      case Ending::not_installed:
        return;
    }
    ASSERT_TRUE(terminal.shows_the_lock()) << terminal.screen();
    const pid_t lock = terminal.lock();
    ASSERT_NE(lock, 0);
    ASSERT_EQ(kill(lock, signal_number), 0);
  }
  void expect_shell_gone(Terminal& terminal) {
    EXPECT_TRUE(terminal.shell_gone()) << "the user's shell is still there:\n" << terminal.screen();
  }
  // The shell is gone, and the session was not drawn again after byte
  // `from`.
  void expect_closed_unseen(Terminal& terminal, size_t from) {
    expect_shell_gone(terminal);
    EXPECT_FALSE(shows(terminal.received().substr(from), marker)) << "the session was shown:\n"
                                                                  << terminal.screen();
  }
  // STOP and CONT from another login: the lock goes on.
  void stop_and_continue(Terminal& terminal) {
    const pid_t lock = terminal.lock();
    ASSERT_NE(lock, 0);
    ASSERT_EQ(kill(lock, SIGSTOP), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_EQ(kill(lock, SIGCONT), 0);
  }
  // The password, after a key that brings the prompt up: the session (its
  // `glimpse`) is back, and nothing typed reached the terminal.
  void unlock(Terminal& terminal, const std::string& glimpse = marker) {
    terminal.key("Space");
    ASSERT_TRUE(terminal.shows_text("Password:")) << terminal.screen();
    const size_t typed_at = terminal.received().size();
    terminal.type_line(password);
    EXPECT_TRUE(terminal.shows_text(glimpse)) << "the session was not given back";
    EXPECT_FALSE(shows(terminal.received().substr(typed_at), password.substr(0, 4)))
        << "the password was echoed";
  }

  std::unique_ptr<PamService> pam_ = std::make_unique<PamService>();
};

// tmux runs its lock command in the client's terminal (tmux lock-client,
// lock-session or lock-after-time) and gives the session back whenever it
// ends: the recipe detaches the client and hangs up the shell it was
// started from.
class TmuxRecipe : public Recipe {
 protected:
  void SetUp() override {
    Recipe::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_NE(tmux_recipe(), "") << "README gives no lock-command";
  }
  // The session, on a server that a plain tmux reaches, with README's lock
  // command running `lock`.
  void start_session(const std::string& lock) {
    ASSERT_EQ(session_
                  .run({"new-session", "-d", "-s", "main", "-x", "80", "-y", "24", "/bin/sh", "-c",
                        "printf '%s\\n' '" + marker + "'; exec sleep 600"})
                  .exit_code,
              0);
    const std::string command = with_lock(tmux_recipe(), lock);
    ASSERT_NE(command, "") << "README's lock-command runs no " << installed_lock;
    ASSERT_EQ(session_.run({"set", "-g", "lock-command", command}).exit_code, 0);
  }
  // A terminal whose shell has attached a client to the session.
  std::unique_ptr<Terminal> attached_terminal() {
    std::vector<std::string> env = session_.environment();
    env.push_back("PS1=user$ ");
    auto terminal =
        std::make_unique<Terminal>(env, std::vector<std::string>{"bash", "--norc", "-i"});
    EXPECT_TRUE(terminal->started());
    terminal->type_line("tmux attach -t main");
    EXPECT_TRUE(terminal->shows_text(marker)) << terminal->screen();
    return terminal;
  }
  void lock_clients() { ASSERT_EQ(session_.run({"lock-session", "-t", "main"}).exit_code, 0); }

  TempFolder folder_;
  Tmux session_{folder_.path().string()};
};

TEST_F(TmuxRecipe, OpensOnThePasswordAfterAStopAndAContinue) {
  ASSERT_NO_FATAL_FAILURE(start_session(lock_for(Ending::term)));
  std::unique_ptr<Terminal> terminal = attached_terminal();
  ASSERT_NO_FATAL_FAILURE(lock_clients());
  ASSERT_TRUE(terminal->shows_the_lock()) << terminal->screen();
  ASSERT_NO_FATAL_FAILURE(stop_and_continue(*terminal));
  ASSERT_NO_FATAL_FAILURE(unlock(*terminal));
  EXPECT_FALSE(terminal->shell_gone(0.3));
}

TEST_F(TmuxRecipe, EveryOtherEndOfTheLockClosesTheTerminal) {
  for (const Way& way : ends_of_every_recipe) {
    SCOPED_TRACE(way.name);
    pam_ = std::make_unique<PamService>();
    prepare(way.ending);
    ASSERT_NO_FATAL_FAILURE(start_session(lock_for(way.ending)));
    std::unique_ptr<Terminal> terminal = attached_terminal();
    const size_t from = terminal->settled();
    ASSERT_NO_FATAL_FAILURE(lock_clients());
    ASSERT_NO_FATAL_FAILURE(end(*terminal, way.ending));
    expect_closed_unseen(*terminal, from);
    EXPECT_EQ(session_.run({"list-clients"}).out, "");
    EXPECT_EQ(session_.run({"has-session", "-t", "main"}).exit_code, 0) << "the session is gone";
    session_.run({"kill-server"});
  }
}

// With several clients attached, the one whose lock ended is closed, and
// the others stay locked.
TEST_F(TmuxRecipe, OnlyTheTerminalWhoseLockEndedIsClosed) {
  ASSERT_NO_FATAL_FAILURE(start_session(lock_for(Ending::term)));
  std::unique_ptr<Terminal> first = attached_terminal();
  std::unique_ptr<Terminal> second = attached_terminal();
  const size_t from = second->settled();
  ASSERT_NO_FATAL_FAILURE(lock_clients());
  ASSERT_TRUE(first->shows_the_lock()) << first->screen();
  ASSERT_TRUE(second->shows_the_lock()) << second->screen();
  ASSERT_NO_FATAL_FAILURE(end(*second, Ending::term));
  expect_closed_unseen(*second, from);
  EXPECT_NE(first->lock(), 0) << "the other terminal's lock ended";
  EXPECT_FALSE(first->shell_gone(0.3));
  ASSERT_NO_FATAL_FAILURE(unlock(*first));
}

// GNU screen runs LOCKPRG with no arguments at lockscreen (C-a x); its
// script detaches screen by SIGHUP, a power detach, which hangs up the
// shell that started it.
class ScreenRecipe : public Recipe {
 protected:
  void SetUp() override {
    Recipe::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    if (tool_missing(screen_, "screen")) GTEST_SKIP() << "needs the package screen";
    ASSERT_NE(screen_recipe(), "") << "README gives no script for LOCKPRG";
  }
  void TearDown() override {
    if (!screen_.empty()) run_program(screen_command({"-S", name_, "-X", "quit"}));
    Recipe::TearDown();
  }
  std::vector<std::string> env() const {
    return {"SCREENDIR=" + folder_.file("sockets"), "SHELL=/bin/sh",
            "LOCKPRG=" + folder_.file("screen-lock")};
  }
  std::vector<std::string> screen_command(const std::vector<std::string>& args) const {
    std::vector<std::string> argv = {find_tool("env"), "-u", "STY"};
    for (const std::string& setting : env()) argv.push_back(setting);
    argv.push_back(screen_);
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
  }
  // README's script running `lock`, and a terminal whose shell started
  // screen with it.
  std::unique_ptr<Terminal> started_screen(const std::string& lock) {
    const std::string script = with_lock(screen_recipe(), lock);
    EXPECT_NE(script, "") << "README's script runs no " << installed_lock;
    write_file(folder_.file("screen-lock"), script);
    std::filesystem::permissions(folder_.file("screen-lock"), std::filesystem::perms::owner_all);
    write_file(folder_.file("screenrc"), "startup_message off\n");
    std::vector<std::string> shell_env = env();
    shell_env.insert(shell_env.end(), {"PS1=user$ "});
    auto terminal =
        std::make_unique<Terminal>(shell_env, std::vector<std::string>{"bash", "--norc", "-i"});
    EXPECT_TRUE(terminal->started());
    terminal->type_line("unset STY; screen -c " + folder_.file("screenrc") + " -S " + name_ +
                        " /bin/sh -c 'printf \"%s\\n\" \"" + marker + "\"; exec sleep 600'");
    EXPECT_TRUE(terminal->shows_text(marker)) << terminal->screen();
    return terminal;
  }
  void lock_screen() {
    ASSERT_EQ(run_program(screen_command({"-S", name_, "-X", "lockscreen"})).exit_code, 0);
  }

  std::string screen_ = find_tool("screen");
  std::string name_ = "talvenik-lock-" + std::to_string(getpid());
  TempFolder folder_;
};

TEST_F(ScreenRecipe, OpensOnThePasswordAfterAStopAndAContinue) {
  std::unique_ptr<Terminal> terminal = started_screen(lock_for(Ending::term));
  ASSERT_NO_FATAL_FAILURE(lock_screen());
  ASSERT_TRUE(terminal->shows_the_lock()) << terminal->screen();
  ASSERT_NO_FATAL_FAILURE(stop_and_continue(*terminal));
  ASSERT_NO_FATAL_FAILURE(unlock(*terminal));
  EXPECT_FALSE(terminal->shell_gone(0.3));
}

TEST_F(ScreenRecipe, EveryOtherEndOfTheLockClosesTheTerminal) {
  for (const Way& way : ends_of_every_recipe) {
    SCOPED_TRACE(way.name);
    pam_ = std::make_unique<PamService>();
    prepare(way.ending);
    std::unique_ptr<Terminal> terminal = started_screen(lock_for(way.ending));
    const size_t from = terminal->settled();
    ASSERT_NO_FATAL_FAILURE(lock_screen());
    ASSERT_NO_FATAL_FAILURE(end(*terminal, way.ending));
    expect_closed_unseen(*terminal, from);
    EXPECT_TRUE(shows(run_program(screen_command({"-ls"})).out, "Detached"));
    run_program(screen_command({"-S", name_, "-X", "quit"}));
  }
}

// zsh runs TRAPALRM when its prompt has waited TMOUT seconds, which it
// marks by sending itself SIGALRM: the recipe hangs the shell up, which
// then ends whatever its jobs.
class ZshRecipe : public Recipe {
 protected:
  void SetUp() override {
    Recipe::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    if (tool_missing(zsh_, "zsh")) GTEST_SKIP() << "needs the package zsh";
    ASSERT_NE(zsh_recipe(), "") << "README gives no TRAPALRM";
  }
  // A terminal whose shell is zsh (run by `runner`), with README's trap
  // running `lock`.
  std::unique_ptr<Terminal> zsh_terminal(const std::string& lock,
                                         const std::vector<std::string>& runner = {}) {
    std::vector<std::string> shell = runner;
    shell.insert(shell.end(),
                 {find_tool("env"), "HOME=/", "PS1=" + prompt + " ", zsh_, "-f", "-i"});
    auto terminal = std::make_unique<Terminal>(std::vector<std::string>{}, shell);
    EXPECT_TRUE(terminal->started());
    EXPECT_TRUE(terminal->shows_text(prompt)) << terminal->screen();
    const std::string trap = with_lock(zsh_recipe(), lock);
    EXPECT_NE(trap, "") << "README's TRAPALRM runs no " << installed_lock;
    terminal->type_line(trap);
    at_the_prompt(*terminal);  // the trap is set
    return terminal;
  }
  // The shell has read what was typed so far, and waits at its prompt.
  void at_the_prompt(Terminal& terminal) {
    terminal.type_line("print ready $((6 * 7))");
    EXPECT_TRUE(terminal.shows_text("ready 42")) << terminal.screen();
  }
  // The prompt's wait over.
  void idle(Terminal& terminal) { ASSERT_EQ(kill(terminal.shell(), SIGALRM), 0); }

  std::string zsh_ = find_tool("zsh");
  const std::string prompt = "zsh>";  // as the screen shows it
};

TEST_F(ZshRecipe, OpensOnThePasswordAndTheShellGoesOn) {
  std::unique_ptr<Terminal> terminal = zsh_terminal(lock_for(Ending::term));
  ASSERT_NO_FATAL_FAILURE(idle(*terminal));
  ASSERT_TRUE(terminal->shows_the_lock()) << terminal->screen();
  ASSERT_NO_FATAL_FAILURE(unlock(*terminal, prompt));
  terminal->type_line("echo still $((6 * 7))");
  EXPECT_TRUE(terminal->shows_text("still 42")) << terminal->screen();
}

// A stop (from another login, say) hands the terminal back to zsh: its
// shell must end then too, suspended jobs or not.
TEST_F(ZshRecipe, EveryOtherEndOfTheLockClosesTheTerminal) {
  std::vector<Way> ways = ends_of_every_recipe;
  ways.push_back({"SIGSTOP", Ending::stop});
  ways.push_back({"SIGSTOP with a job of the user's suspended", Ending::stop, true});
  ways.push_back({"SIGTERM with a job of the user's suspended", Ending::term, true});
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    pam_ = std::make_unique<PamService>();
    prepare(way.ending);
    std::unique_ptr<Terminal> terminal = zsh_terminal(lock_for(way.ending));
    if (way.job_suspended) {
      terminal->type_line("sleep 1000");
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      terminal->key("C-z");
      ASSERT_TRUE(terminal->shows_text("suspended")) << terminal->screen();
    }
    ASSERT_NO_FATAL_FAILURE(idle(*terminal));
    ASSERT_NO_FATAL_FAILURE(end(*terminal, way.ending));
    expect_shell_gone(*terminal);
  }
}

// A lock that cannot even be started, here because no process can be made
// (ulimit -u), closes the terminal too.
TEST_F(ZshRecipe, ALockThatCannotStartClosesTheTerminal) {
  const std::string setpriv = find_tool("setpriv");
  if (tool_missing(setpriv, "util-linux")) GTEST_SKIP() << "needs the package util-linux";
  if (lacking(getuid() == 0, "root, to run zsh as a user whose processes are limited"))
    GTEST_SKIP() << "needs root, to run zsh as a user whose processes are limited";
  std::unique_ptr<Terminal> terminal = zsh_terminal(
      lock_for(Ending::term), {setpriv, "--reuid=65534", "--regid=65534", "--clear-groups"});
  terminal->type_line("ulimit -u 1");
  at_the_prompt(*terminal);
  ASSERT_NO_FATAL_FAILURE(idle(*terminal));
  EXPECT_TRUE(terminal->shows_text("fork failed")) << terminal->screen();
  expect_shell_gone(*terminal);
}

}  // namespace
}  // namespace talvenik::test
