// The terminals paced_bench runs its cases in: tmux on its own, the others
// in a window of an X server of the benchmark's own (Xvfb), each command in
// a group whose CPU time is counted whole, the terminal's and the program's
// processes together.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/settings.hpp"

namespace talvenik::bench {

struct TerminalKind {
  std::string name;     // as the table shows it
  std::string program;  // what must be on PATH
  std::string package;  // the Debian package that brings it
  bool in_x;            // needs an X server
};

// Every terminal the benchmark knows, in the order it runs them.
const std::vector<TerminalKind>& terminal_kinds();
bool installed(const std::string& program);

// An X server on a display of its own, for the terminals that need one.
class XServer {
 public:
  XServer();
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;
  bool running() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// The CPU time, in seconds, of every process started in it, or failing
// cgroups (not root) of the process tree under its first process.
class CpuGroup {
 public:
  explicit CpuGroup(const std::string& name);
  ~CpuGroup();
  CpuGroup(const CpuGroup&) = delete;
  CpuGroup& operator=(const CpuGroup&) = delete;
  // Called in the child before exec: the process joins the group.
  void join() const;
  void set_root(pid_t root) { root_ = root; }
  double cpu_s() const;
  // The processes in it now.
  std::vector<pid_t> pids() const;

 private:
  std::string path_;  // empty without cgroups
  pid_t root_ = 0;
};

// A command running in a terminal of the given kind and size.
class TerminalRun {
 public:
  TerminalRun(const TerminalKind& kind, const XServer* x, Size size, const std::string& command);
  ~TerminalRun();
  TerminalRun(const TerminalRun&) = delete;
  TerminalRun& operator=(const TerminalRun&) = delete;
  bool started() const { return started_; }
  const CpuGroup& group() const { return *group_; }
  // The first process in the group whose name is `comm`, or 0.
  pid_t find(const std::string& comm) const;

 private:
  const TerminalKind& kind_;
  std::string tmux_socket_;
  std::string home_;
  std::unique_ptr<CpuGroup> group_;
  pid_t pid_ = -1;
  bool started_ = false;
};

// A process's CPU time so far, in seconds (0 when it is gone).
double cpu_s_of(pid_t pid);

}  // namespace talvenik::bench
