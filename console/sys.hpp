// The one wrapper around the system calls that can be interrupted or fail on
// their own: EINTR and short writes are retried here and nowhere else, and a
// test can replace the write call to fake a failing terminal.
#pragma once

#include <sys/types.h>
#include <cstddef>
#include <string_view>

namespace talvenik {

using WriteCall = ssize_t (*)(int fd, const void* data, std::size_t size);

extern WriteCall write_call;  // ::write, or a test's fake

// After a first write that was not whole: EINTR and partial writes are
// retried here.
bool write_rest(int fd, std::string_view bytes, ssize_t written);

// Writes every byte, retrying EINTR and partial writes. Returns false on a
// hard error, with errno set.
inline bool write_all(int fd, std::string_view bytes) {
  if (bytes.empty()) return true;
  ssize_t written = write_call(fd, bytes.data(), bytes.size());
  return written == static_cast<ssize_t>(bytes.size()) || write_rest(fd, bytes, written);
}

// Reads once, retrying EINTR; 0 at end of input, -1 on error.
ssize_t read_some(int fd, char* data, std::size_t size);

// For tests: the call write_all uses (nullptr restores ::write).
void set_write_call(WriteCall call);

// Name used in messages on stderr; set once from argv[0].
void set_program_name(std::string_view argv0);
std::string_view program_name();

// One line "<program>: <what>" on stderr, then exit status 1.
[[noreturn]] void fatal(std::string_view what);

}  // namespace talvenik
