// Where keyboard lines come from: standard input, or a source the program
// hands the library (a test drives its questions so, in its own process).
#pragma once

#include <string>

namespace talvenik {

// A source of keyboard lines, each as typed: in the terminal's encoding,
// which the library translates as it does what the keyboard types.
class LineSource {
 public:
  // Puts the next line, without its line end, in `line`. Returns 0, negative
  // at end of input, positive on a read error.
  virtual int next_line(std::string& line) = 0;

 protected:
  ~LineSource() = default;
};

// Every keyboard read takes its lines from `source` from now on.
void keyboard_use(LineSource& source);
// Keyboard reads take their lines from standard input again.
void keyboard_use_standard_input();

}  // namespace talvenik
