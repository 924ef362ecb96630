#include "console/output/end_notes.hpp"

#include <unistd.h>
#include <array>
#include <atomic>
#include <csignal>
#include <cstring>

#include "console/output/sys.hpp"

namespace talvenik {

namespace {

// Written in the program's flow, read by the way out, which a signal may
// run at any moment: a note is copied in before `used` counts it.
struct EndNotes {
  bool keeping = false;
  std::array<char, kept_notes_bytes> text{};
  volatile std::sig_atomic_t used = 0;
};
EndNotes notes;

void say_kept_notes() {
  write_soon(STDERR_FILENO, {notes.text.data(), static_cast<std::size_t>(notes.used)});
}

// Drops the oldest notes until `size` more bytes fit, with the signals held
// while the rest moves up.
void make_room(std::size_t size) {
  std::string_view kept(notes.text.data(), static_cast<std::size_t>(notes.used));
  std::size_t drop = 0;
  while (kept.size() - drop + size > notes.text.size()) {
    std::size_t end = kept.find('\n', drop);
    drop = end == std::string_view::npos ? kept.size() : end + 1;
  }
  if (drop == 0) return;
  sigset_t all, before;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &before);
  std::memmove(notes.text.data(), kept.data() + drop, kept.size() - drop);
  notes.used = static_cast<std::sig_atomic_t>(kept.size() - drop);
  sigprocmask(SIG_SETMASK, &before, nullptr);
}

}  // namespace

void keep_notes_for_the_end() {
  if (notes.keeping || isatty(STDERR_FILENO) != 1) return;
  notes.keeping = true;
  add_way_out(say_kept_notes);
}

void leave_notes_to_the_parent() {
  notes.keeping = false;
  notes.used = 0;
}

void say_note(std::string_view line) {
  const std::size_t size = line.size() + 1;
  if (!notes.keeping || size > notes.text.size()) {
    write_all(STDERR_FILENO, std::string(line) + "\n");
    return;
  }
  make_room(size);
  char* at = notes.text.data() + notes.used;
  std::memcpy(at, line.data(), line.size());
  at[line.size()] = '\n';
  std::atomic_signal_fence(std::memory_order_release);
  notes.used = static_cast<std::sig_atomic_t>(notes.used + size);
}

}  // namespace talvenik
