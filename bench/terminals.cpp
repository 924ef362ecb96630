/*
 * Runs a command inside a terminal program and adds up the CPU time of the processes that come of
 * it. The child of a TerminalRun joins its CpuGroup before exec, so that what it starts later is
 * counted too; where no cgroup could be made, the group instead walks /proc from the root pid the
 * parent sets after the fork. An XServer has to be up before a run that needs its display and stay
 * until that run is destroyed. Destruction goes from the terminal to its leftover processes, then
 * the group, then the temporary home.
 */
#include "bench/terminals.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

namespace talvenik::bench {

namespace {

std::string read_file(const std::string& path) {
  std::ifstream in(path);
  std::stringstream whole;
  whole << in.rdbuf();
  return whole.str();
}

// In a child before exec: standard input and output on /dev/null, without
// stdio, whose buffers are the parent's.
void quiet_child() {
  const int null = open("/dev/null", O_RDWR);
  for (int fd = 0; fd <= 2; ++fd) dup2(null, fd);
  // With a standard descriptor closed in the parent, open may return 0, 1 or 2 itself, which must
  // then stay open.
  if (null > 2) close(null);
}

bool exists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

// Runs a program and waits for it; true when it ended with status 0.
bool run_quietly(const std::vector<std::string>& argv) {
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    quiet_child();
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string output_of(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
    pclose(pipe);
  }
  return out;
}

void sleep_s(double seconds) {
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

constexpr const char* cgroup_root = "/sys/fs/cgroup/cpuacct";

// The process tree under `root`, itself included, from /proc.
std::vector<pid_t> tree_of(pid_t root) {
  std::multimap<pid_t, pid_t> children;
  if (DIR* proc = opendir("/proc")) {
    while (dirent* entry = readdir(proc)) {
      const pid_t pid = std::atoi(entry->d_name);
      if (pid <= 0) continue;
      // "pid (comm) state ppid ...": the name may hold spaces and parentheses.
      const std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
      // The last parenthesis ends the name: in "12 (a) b) S 7", skipping two characters from it
      // leaves "S 7", the state and the parent.
      const std::size_t end = stat.rfind(')');
      if (end == std::string::npos) continue;
      std::istringstream rest(stat.substr(end + 2));
      std::string state;
      pid_t parent = 0;
      rest >> state >> parent;
      children.emplace(parent, pid);
    }
    closedir(proc);
  }
  std::vector<pid_t> tree = {root};
  // The list grows as it is walked, hence an index and no iterator: with 11 and 12 under 10, and
  // 13 under 11, it becomes 10, 11, 12, 13.
  for (std::size_t i = 0; i < tree.size(); ++i) {
    auto [first, last] = children.equal_range(tree[i]);
    for (auto it = first; it != last; ++it) tree.push_back(it->second);
  }
  return tree;
}

}  // namespace

const std::vector<TerminalKind>& terminal_kinds() {
  static const std::vector<TerminalKind> kinds = {
      {"tmux", "tmux", "tmux", false},          {"xterm", "xterm", "xterm", true},
      {"urxvt", "urxvt", "rxvt-unicode", true}, {"st", "st", "stterm", true},
      {"VTE", "sakura", "sakura", true},
  };
  return kinds;
}

bool installed(const std::string& program) {
  if (program.find('/') != std::string::npos) return access(program.c_str(), X_OK) == 0;
  const char* path = std::getenv("PATH");
  std::istringstream dirs(std::string(path ? path : "") + ":/usr/games");
  for (std::string dir; std::getline(dirs, dir, ':');)
    if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0) return true;
  return false;
}

// The first field of schedstat is the time spent running, in nanoseconds: 1500000000 gives 1.5.
double cpu_s_of(pid_t pid) {
  std::istringstream in(read_file("/proc/" + std::to_string(pid) + "/schedstat"));
  double ns = 0;
  in >> ns;
  return ns / 1e9;
}

// Takes the first display from :90 up without a lock file, so with only .X90-lock present it is
// :91.
XServer::XServer() {
  int number = 90;
  while (exists("/tmp/.X" + std::to_string(number) + "-lock")) ++number;
  display_ = ":" + std::to_string(number);
  pid_ = fork();
  if (pid_ == 0) {
    quiet_child();
    // Room for 200 x 60 in any of the terminals' default fonts.
    execlp("Xvfb", "Xvfb", display_.c_str(), "-screen", "0", "3840x2400x24", "-nolisten", "tcp",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
  // The socket shows that the server takes connections. A hundred waits of 0.05 s allow it about
  // five seconds; after that it is ended and running() is false.
  for (int i = 0; i < 100 && pid_ > 0 && !exists(socket); ++i) sleep_s(0.05);
  if (pid_ > 0 && !exists(socket)) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
}

XServer::~XServer() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}

CpuGroup::CpuGroup(const std::string& name) {
  const std::string path =
      std::string(cgroup_root) + "/paced-bench-" + std::to_string(getpid()) + "-" + name;
  // Failure leaves path_ empty, which turns join and the destructor into no-ops and sends pids and
  // cpu_s to the process tree.
  if (mkdir(path.c_str(), 0755) == 0) path_ = path;
}

CpuGroup::~CpuGroup() {
  if (path_.empty()) return;
  // A cgroup's directory can be removed only once no process is in it, so each failed try kills
  // those left and waits, for about a second in all.
  for (int i = 0; i < 50 && rmdir(path_.c_str()) != 0; ++i) {
    for (pid_t pid : pids()) kill(pid, SIGKILL);
    sleep_s(0.02);
  }
}

void CpuGroup::join() const {
  if (path_.empty()) return;
  std::ofstream(path_ + "/cgroup.procs") << getpid() << '\n';
}

double CpuGroup::cpu_s() const {
  // The cgroup's counter keeps the time of processes that have ended; the sum below holds only
  // those still in the tree.
  if (!path_.empty()) {
    std::istringstream in(read_file(path_ + "/cpuacct.usage"));
    double ns = 0;
    in >> ns;
    return ns / 1e9;
  }
  double seconds = 0;
  for (pid_t pid : pids()) seconds += cpu_s_of(pid);
  return seconds;
}

std::vector<pid_t> CpuGroup::pids() const {
  if (path_.empty()) return root_ > 0 ? tree_of(root_) : std::vector<pid_t>{};
  std::vector<pid_t> pids;
  std::istringstream in(read_file(path_ + "/cgroup.procs"));
  for (pid_t pid; in >> pid;) pids.push_back(pid);
  return pids;
}

TerminalRun::TerminalRun(const TerminalKind& kind, const XServer* x, Size size,
                         const std::string& command)
    : kind_(kind) {
  static int runs = 0;
  const std::string id = std::to_string(getpid()) + "-" + std::to_string(++runs);
  tmux_socket_ = "paced-bench-" + id;
  group_ = std::make_unique<CpuGroup>(id);
  // A home of its own: sakura writes its settings there.
  char home[] = "/tmp/paced-bench-home-XXXXXX";
  if (mkdtemp(home)) home_ = home;

  const std::string cols = std::to_string(size.cols), rows = std::to_string(size.rows);
  const std::string geometry = cols + "x" + rows;
  // With exec a simple command replaces the shell, so no sh stays in the group and find sees the
  // command's own name.
  const std::string exec_command = "exec " + command;
  std::vector<std::string> argv;
  if (kind.program == "tmux")
    argv = {"tmux", "-u",    "-L", tmux_socket_, "-f", "/dev/null", "new-session", "-d",
            "-s",   "bench", "-x", cols,         "-y", rows,        command};
  else if (kind.program == "sakura")
    argv = {"sakura", "-c", cols, "-r", rows, "-x", command};  // it splits the words itself
  else if (kind.program == "st")
    argv = {"st", "-g", geometry, "-e", "sh", "-c", exec_command};
  else
    argv = {kind.program, "-geometry", geometry, "-e", "sh", "-c", exec_command};

  pid_ = fork();
  if (pid_ < 0) return;
  if (pid_ == 0) {
    group_->join();
    // The child now leads a process group whose id is its pid, which the destructor's kill(-pid_)
    // needs.
    setsid();
    quiet_child();
    unsetenv("TMUX");
    setenv("LANG", "C.UTF-8", 1);
    setenv("HOME", home_.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home_ + "/.config").c_str(), 1);
    setenv("NO_AT_BRIDGE", "1", 1);
    if (x) setenv("DISPLAY", x->display().c_str(), 1);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  group_->set_root(pid_);
  if (kind.program == "tmux") {
    // The client ends once the server (in the group) has the session.
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    started_ = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    // The server is no descendant of the client, so the tree needs the server's own pid as root.
    // The quotes keep the shell from taking # as a comment.
    if (started_)
      group_->set_root(std::atoi(
          output_of("tmux -L " + tmux_socket_ + " display -p -t bench '#{pid}'").c_str()));
  } else {
    started_ = true;
  }
}

TerminalRun::~TerminalRun() {
  if (kind_.program == "tmux") {
    run_quietly({"tmux", "-L", tmux_socket_, "kill-server"});
  } else if (pid_ > 0) {
    kill(-pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  // What the terminal left, the program above all, once its pty is gone.
  for (int i = 0; i < 25 && !group_->pids().empty(); ++i) sleep_s(0.02);
  for (pid_t pid : group_->pids()) kill(pid, SIGKILL);
  // The group goes before the home, so that its processes are ended before the folder they may
  // write to is removed.
  group_.reset();
  if (!home_.empty()) run_quietly({"rm", "-rf", home_});
}

// The kernel cuts comm to 15 characters, so a longer name finds nothing.
pid_t TerminalRun::find(const std::string& comm) const {
  for (pid_t pid : group_->pids())
    if (read_file("/proc/" + std::to_string(pid) + "/comm") == comm + "\n") return pid;
  return 0;
}

}  // namespace talvenik::bench
