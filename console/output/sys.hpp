// The one wrapper around write: EINTR and short writes are retried here and
// nowhere else, and a test can replace the write call to fake a failing
// terminal. Not installed: programs reach it through the console.
#pragma once

#include <sys/types.h>
#include <csignal>
#include <cstddef>
#include <string_view>

#include "console/output/signals.hpp"
#include "talvenik/program_name.hpp"

namespace talvenik {

using WriteCall = ssize_t (*)(int fd, const void* data, std::size_t size);

extern WriteCall write_call;  // ::write, or a test's fake

// After a first write that was not whole: EINTR, EAGAIN and partial writes
// are retried here.
bool write_rest(int fd, std::string_view bytes, ssize_t written);

// Waits until the descriptor is ready for `events` (POLLIN, POLLOUT): for
// one that another program sharing it left non-blocking, where a read or
// write fails with EAGAIN instead of waiting. A signal ends the wait early.
void wait_until_ready(int fd, short events);

// Writes what the descriptor takes within about a second, never waiting
// longer, for bytes on the way out to a terminal that may have stopped
// reading. Safe in a signal handler. False when not every byte went.
bool write_soon(int fd, std::string_view bytes);

// Writes what the descriptor takes at once, never waiting for it (for a
// writer that keeps the rest for later); how many bytes went. Safe in a
// signal handler.
std::size_t write_without_waiting(int fd, std::string_view bytes);

// From now on write_soon makes one try and never waits: for the last bytes
// of a program that must end now. Safe in a signal handler.
void stop_waiting_for_writes();

// Writes every byte, retrying EINTR, EAGAIN and partial writes. Returns false on a
// hard error, with errno set. Once a signal has arrived that ends the
// program, what is left only gets the bounded try of write_soon.
inline bool write_all(int fd, std::string_view bytes) {
  if (bytes.empty()) return true;
  if (ending_signal()) return write_soon(fd, bytes);
  ssize_t written = write_call(fd, bytes.data(), bytes.size());
  return written == static_cast<ssize_t>(bytes.size()) || write_rest(fd, bytes, written);
}

// For tests: the call write_all uses (nullptr restores ::write).
void set_write_call(WriteCall call);

// The way out: what puts the terminal back as the program ends, whichever
// way it ends (exit, a fatal error, a signal). Each step writes with a
// bounded try (terminal_write_raw), so that a terminal that stopped reading
// never holds the end; they run once, the last added first, as atexit does:
// the terminal modes, entered after --clean-exit is installed, are left
// before its clean-up bytes are written. A handler that must end the
// program now (a second ending signal, a fault; signals.hpp) finishes it
// from the step it had reached, none of its writes waiting: each step is
// safe in a signal handler.
void add_way_out(void (*step)());
void take_the_way_out();

// Takes the way out, then ends the program by the signal's default action.
[[noreturn]] void end_by_signal(int signal_number);

// A decision point: if an ending signal has arrived, ends the program by it
// (end_by_signal). Called where a program can end cleanly: the savers' run
// loop, the run-time's keyboard read, the terminal edge when a write cannot
// finish, and fatal.
inline void finish_if_signalled() {
  if (const int signal_number = ending_signal()) end_by_signal(signal_number);
}

// One line "<program>: <what>" on stderr, then exit status 1. The way out
// comes first, so the message is the last thing on the screen. Once a
// signal has arrived that ends the program, the program ends by it instead.
[[noreturn]] void fatal(std::string_view what);

}  // namespace talvenik
