// A tmux server of the tests' own, for running the front door where users
// meet it: in a pane, and as a client's lock command.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "support/child_run.hpp"

namespace talvenik::test {

// A tmux server of its own (its own socket, no configuration file), ended
// with the object.
class Tmux {
 public:
  Tmux();
  // The server on the default socket of `folder` (TMUX_TMPDIR), where a
  // plain `tmux` given environment() finds it too, as a recipe's does.
  explicit Tmux(const std::string& folder);
  ~Tmux() { run({"kill-server"}); }
  Tmux(const Tmux&) = delete;
  Tmux& operator=(const Tmux&) = delete;

  // The full command line of a tmux command, outside any tmux the tests
  // run in, with a UTF-8 locale and a plain shell.
  std::vector<std::string> command(const std::vector<std::string>& args) const;
  // The settings that reach this server with a plain `tmux`, for `env`
  // (none for a server of a socket of its own).
  std::vector<std::string> environment() const;
  ChildResult run(const std::vector<std::string>& args) const;
  // Ends the server and waits until its process is gone, so that the next
  // command starts a server of its own: a client that reaches a server
  // still on its way out fails with "server exited unexpectedly".
  void kill_server() const;
  // What the pane "main" shows.
  std::string capture(bool escapes = false) const;
  // Captures the pane until `done` holds for what it shows.
  bool wait_for(const std::function<bool(const std::string&)>& done, double seconds,
                bool escapes = false) const;

 private:
  std::string socket_;  // under tmux's folder; empty: the default one of folder_
  std::string folder_;
};

}  // namespace talvenik::test
