// talvenik --lock: the saver's picture, and a lock that nothing but the
// user's password opens.
#pragma once

#include "savers/options.hpp"

namespace talvenik {

// The prompt gives way to the picture again after this long without a key.
constexpr int prompt_timeout_seconds = 30;

// What draws the picture behind the box, from the options on, in the
// lock's child; returns the child's exit status.
using DrawPicture = int (*)(const Options& options);

// Refuses with status 2, before anything is locked, where the lock could
// not be opened or could be opened without the password. Then ends only
// on the right password (0), SIGTERM (by the signal, 143 to a shell) or a
// terminal that is gone (1).
int run_lock(const Options& options, DrawPicture draw);

}  // namespace talvenik
