// The command-line arguments that blank file names take, in order.
#pragma once

#include <string>

namespace talvenik {

// Keeps argv[first_argument] on for the blank file names of unit opens.
// First opens /dev/null onto a standard input, output or error the program
// was started without, so that no file it opens takes their numbers.
void services_init(int argc, char** argv, int first_argument);

// A file name for a blank one, and how it was had.
struct NameAnswer {
  int status = 0;    // of the keyboard read; 0 when an argument was taken
  std::string name;  // code page 437, not blank; empty when the read failed
};

// The name a blank file name of `unit` stands for: the next unused argument,
// else asked on the console until the answer is not blank.
NameAnswer file_name_for_blank(int unit);

}  // namespace talvenik
