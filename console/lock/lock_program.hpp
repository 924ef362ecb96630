// The lock program: talvenik with the lock linked in, installed apart from
// talvenik (in its libexec folder), so that PAM and the libraries it loads
// are loaded only by a run that locks.
#pragma once

#include <string_view>

namespace talvenik {

// Runs the lock program in place of this process, with the same arguments
// (`argv`, argv[0] first): the program at `relative` from the folder of the
// running program's file, where the install puts it. Returns only when that
// fails, having said why on standard error as the lock's refusals do: the
// status to end with.
int run_lock_program(std::string_view relative, char** argv);

}  // namespace talvenik
