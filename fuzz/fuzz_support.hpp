// What the fuzz targets share. A broken invariant aborts, so that libFuzzer
// keeps the input that broke it.
#pragma once

#include <string>
#include <string_view>

#include "talvenik/output.hpp"

namespace talvenik::fuzz {

// Ends the run with "invariant broken: <what>" when `holds` is false.
void require(bool holds, const char* what);

// The length of fixed-length text: up to its last character that is not
// blank, NUL or Ctrl-Z. Read here, not by the library, which it checks.
std::size_t text_length(std::string_view text);

struct CollectingSink final : ByteSink {
  std::string bytes;
  void put(std::string_view piece) override { bytes += piece; }
};

// While one lives, the console_* functions write into it, from a fresh
// console: over pipes (input and output apart), or as on a terminal with
// `shared_state`. Outside one, a console write is a broken invariant.
class CapturedOutput {
 public:
  explicit CapturedOutput(bool shared_state = false);
  ~CapturedOutput();
  CapturedOutput(const CapturedOutput&) = delete;
  CapturedOutput& operator=(const CapturedOutput&) = delete;

  const std::string& bytes() const { return sink_.bytes; }

 private:
  CollectingSink sink_;
  Console console_;
};

// Makes standard input a pipe that type_line writes into, so that the
// keyboard reads what a target types. A line holds no line end.
void keyboard_from_pipe();
void type_line(std::string_view line);
// What the keyboard has not read of the typing (the keyboard reads a byte at
// a time, so nothing is held back in a buffer).
std::string untyped_rest();

// A folder of the run's own under TMPDIR, removed when the run ends.
const std::string& run_folder();
void write_file(const std::string& path, std::string_view bytes);

}  // namespace talvenik::fuzz
