// Where the password may live: one page of its own, locked in memory (no
// swap) and left out of core dumps, in a process that no core file and no
// debugger of the same user can read. Every byte typed at the lock is read
// into it and goes from there to the line, and nowhere else.
#pragma once

#include <cstddef>
#include <span>

namespace talvenik {

constexpr std::size_t secret_capacity = 512;  // longer lines are wrong passwords

// The line's buffer, locked in memory at the first call. Its bytes are the
// caller's to wipe.
std::span<char> secret_buffer();

// The rest of the same page: where the keys are read before the line takes
// them. Its bytes are the caller's to wipe.
std::span<char> secret_keys();

// No core file, no ptrace and no /proc reading by the same user
// (PR_SET_DUMPABLE 0).
void make_undumpable();

}  // namespace talvenik
