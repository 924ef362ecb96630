// Where the password may live: one buffer of its own, locked in memory (no
// swap) and left out of core dumps, in a process that no core file and no
// debugger of the same user can read.
#pragma once

#include <cstddef>
#include <span>

namespace talvenik {

constexpr std::size_t secret_capacity = 512;  // longer lines are wrong passwords

// The buffer, locked in memory at the first call. Its bytes are the
// caller's to wipe.
std::span<char> secret_buffer();

// No core file, no ptrace and no /proc reading by the same user
// (PR_SET_DUMPABLE 0).
void make_undumpable();

}  // namespace talvenik
