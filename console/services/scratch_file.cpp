/*
 * Walks one ordered list of places, both to open a scratch file and to move it later. A place that
 * fails gives -1 with errno, and the walk goes on to the next. A move fills the new file before it
 * closes the old one, so the caller's descriptor and place change only once the copy is complete.
 */
#include "console/services/scratch_file.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/output/sys.hpp"

namespace talvenik {

namespace {

int scratch_in(const std::string& folder) {
  // With O_TMPFILE, O_EXCL means the file can never be given a name later by linking it.
  int fd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  // Not every file system has nameless files: a named one, unlinked at once.
  std::string pattern = folder + "/talvenik-XXXXXX";
  fd = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd >= 0) unlink(pattern.c_str());
  return fd;
}

int scratch_at(ScratchPlace place) {
  switch (place) {
    case ScratchPlace::tmpdir: {
      const char* tmpdir = std::getenv("TMPDIR");
      if (!tmpdir || !*tmpdir) {
        errno = ENOENT;
        return -1;
      }
      return scratch_in(tmpdir);
    }
    case ScratchPlace::tmp:
      return scratch_in("/tmp");
    case ScratchPlace::memory:
      break;
  }
  return memfd_create("talvenik-scratch", MFD_CLOEXEC);
}

// Every byte of `from` into `to`, which is empty.
bool copy_all(int from, int to) {
  std::array<char, 65536> buffer;
  for (off_t at = 0;;) {
    // pread takes its own offset, so the old file's position stays put even when the copy fails.
    const ssize_t got = pread(from, buffer.data(), buffer.size(), at);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    if (!write_all(to, {buffer.data(), static_cast<std::size_t>(got)})) return false;
    at += got;
  }
}

constexpr ScratchPlace places[] = {ScratchPlace::tmpdir, ScratchPlace::tmp, ScratchPlace::memory};

}  // namespace

int open_scratch(ScratchPlace& place) {
  int error = 0;
  for (ScratchPlace tried : places) {
    if (const int fd = scratch_at(tried); fd >= 0) {
      place = tried;
      return fd;
    }
    error = errno;
  }
  // The errno left is that of the last place tried.
  errno = error;
  return -1;
}

bool move_scratch(int& fd, ScratchPlace& place) {
  for (ScratchPlace next : places) {
    // Relies on the enum's order: from tmp only memory is left, from memory nothing, so repeated
    // moves come to an end.
    if (next <= place) continue;
    const int moved = scratch_at(next);
    if (moved < 0) continue;
    if (!copy_all(fd, moved)) {
      close(moved);
      continue;
    }
    close(fd);
    fd = moved;
    place = next;
    return true;
  }
  return false;
}

bool is_out_of_room(int error) {
  return error == ENOSPC || error == EDQUOT;
}

}  // namespace talvenik
