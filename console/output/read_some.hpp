// Reading from a file or the keyboard. A signal of --clean-exit that
// interrupts the read ends the program there, so a blocked read never keeps
// it waiting.
#pragma once

#include <sys/types.h>
#include <cstddef>

namespace talvenik {

// Reads once, retrying EINTR, and waiting where a descriptor left
// non-blocking has nothing yet; 0 at end of input, -1 on error.
ssize_t read_some(int fd, char* data, std::size_t size);

}  // namespace talvenik
