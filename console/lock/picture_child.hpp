// The process that draws the lock's picture. It is a child of the lock:
// its standard input is /dev/null, it never reads the terminal or changes
// its modes, and it ends when the lock does. Whatever becomes of it, the
// lock stays with the parent.
//
// When standard error is a terminal, the picture would write its lines
// there (--verbose) onto the lock's screen, where they are drawn over: its
// standard error is then a pipe to the lock, which keeps each line for the
// end (say_note, end_notes.hpp).
#pragma once

#include <sys/types.h>
#include <array>
#include <cstddef>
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

  // The pipe its lines come by, for the lock's wait; -1 when its standard
  // error is the lock's own.
  int lines_descriptor() const { return lines_[0]; }
  // Hands each whole line that has come to say_note, without waiting.
  void take_lines();

 private:
  // After the child's end: what it wrote is all there, and the rest of a
  // line it did not finish is a line of its own.
  void take_last_lines();

  pid_t pid_ = 0;
  std::int64_t started_ns_ = 0;
  int lines_[2] = {-1, -1};           // the pipe's ends, open while the lock runs
  std::array<char, 4096> partial_{};  // a line not ended yet; a longer one is cut
  std::size_t partial_size_ = 0;
};

}  // namespace talvenik
