// Drives the dialogue library inside the test's own process: keyboard lines
// from a script (keyboard_use) and the program's end caught as an exception
// (program_end_use), so that no child, pty or dup2 is needed.
#pragma once

#include <string>
#include <vector>

#include "talvenik/line_source.hpp"

namespace talvenik::test {

// Hands the library `lines` one by one while it lives, then end of input.
class ScriptedKeyboard final : public LineSource {
 public:
  explicit ScriptedKeyboard(std::vector<std::string> lines);
  ~ScriptedKeyboard();
  ScriptedKeyboard(const ScriptedKeyboard&) = delete;
  ScriptedKeyboard& operator=(const ScriptedKeyboard&) = delete;

  int next_line(std::string& line) override;
  std::size_t lines_left() const { return lines_.size() - next_; }

 private:
  std::vector<std::string> lines_;
  std::size_t next_ = 0;
};

// What a caught end of the program throws.
struct ProgramEnded {
  int status;
};

// While it lives, an end of the program throws ProgramEnded.
class CatchProgramEnd {
 public:
  CatchProgramEnd();
  ~CatchProgramEnd();
  CatchProgramEnd(const CatchProgramEnd&) = delete;
  CatchProgramEnd& operator=(const CatchProgramEnd&) = delete;
};

}  // namespace talvenik::test
