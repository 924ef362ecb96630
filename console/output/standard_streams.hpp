// Descriptors 0, 1 and 2 are always open. A program may be started with one
// of them closed (`2>&-`); the next file it opens would take that number and
// receive what is meant for the closed stream, a message into a data file.
#pragma once

namespace talvenik {

// Opens /dev/null, read-only, onto each of 0, 1 and 2 that is closed: a read
// of it ends at once and a write to it fails, as on the closed descriptor.
// Ends the program with status 1 when /dev/null cannot be opened.
void open_closed_standard_streams();

}  // namespace talvenik
