// The command-line arguments that blank file names take, in order.
#pragma once

#include <string>

namespace talvenik {

// Keeps argv[first_argument] on for the blank file names of unit opens.
// First opens /dev/null onto a closed 0, 1 or 2 (standard_streams.hpp).
void services_init(int argc, char** argv, int first_argument);

// A file name for a blank one, and how it was had.
struct NameAnswer {
  int status = 0;  // of the keyboard read; 0 when an argument was taken
  std::string name;
};

// The name a blank file name of `unit` stands for: the next unused argument,
// else asked on the console until the answer is not blank.
NameAnswer file_name_for_blank(int unit);

}  // namespace talvenik
