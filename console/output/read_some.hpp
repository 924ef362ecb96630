// Reading from a file or the keyboard. An ending signal (signals.hpp) that
// interrupts the read makes it return, so a blocked read never keeps the
// program waiting.
#pragma once

#include <sys/types.h>
#include <cstddef>

namespace talvenik {

// Reads once, retrying EINTR, and waiting where a descriptor left
// non-blocking has nothing yet; 0 at end of input, -1 on error, and -1 with
// errno EINTR when an ending signal cut the read short.
ssize_t read_some(int fd, char* data, std::size_t size);

}  // namespace talvenik
