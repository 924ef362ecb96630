/*
 * Swaps the dialogue library's keyboard and end-of-program hooks for the life of an object. The
 * destructors go back to a fixed setting, not to what was installed before, so objects of one kind
 * should not overlap.
 */
#include "support/in_process.hpp"

#include "talvenik/program_end.hpp"

namespace talvenik::test {

ScriptedKeyboard::ScriptedKeyboard(std::vector<std::string> lines) : lines_(std::move(lines)) {
  keyboard_use(*this);
}

ScriptedKeyboard::~ScriptedKeyboard() {
  keyboard_use_standard_input();
}

int ScriptedKeyboard::next_line(std::string& line) {
  if (next_ == lines_.size()) return -1;
  line = lines_[next_++];
  return 0;
}

namespace {

void throw_ended(int status) {
  throw ProgramEnded{status};
}

}  // namespace

CatchProgramEnd::CatchProgramEnd() {
  program_end_use(throw_ended);
}

CatchProgramEnd::~CatchProgramEnd() {
  program_end_use(nullptr);
}

}  // namespace talvenik::test
