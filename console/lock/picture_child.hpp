// The process that draws the lock's picture. It is a child of the lock:
// its standard input is /dev/null, it never reads the terminal or changes
// its modes, and it ends when the lock does. Whatever becomes of it, the
// lock stays with the parent.
#pragma once

#include <sys/types.h>
#include <cstdint>
#include <functional>

namespace talvenik {

class PictureChild {
 public:
  PictureChild() = default;
  PictureChild(const PictureChild&) = delete;
  PictureChild& operator=(const PictureChild&) = delete;
  ~PictureChild() { end(); }

  // Starts `draw` in a new child, which ends with its result; false when
  // no child could be made.
  bool start(const std::function<int()>& draw);
  bool running() const { return pid_ > 0; }
  // The monotonic time the child started.
  std::int64_t started_ns() const { return started_ns_; }

  // Holds the drawing where it is (SIGSTOP), for the prompt over it.
  void pause();
  // Lets it draw again, from the start of its picture (SIGCONT, SIGWINCH).
  void resume();
  // True when the child has ended since it started; it is then gone.
  bool ended();
  // Ends it (SIGKILL) and waits for it.
  void end();

 private:
  pid_t pid_ = 0;
  std::int64_t started_ns_ = 0;
};

}  // namespace talvenik
