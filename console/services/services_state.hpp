// The run-time services' state. One lives for the whole run, owned by the
// services' own sources (units, arguments); nothing above them reaches it.
// Not installed.
#pragma once

#include <sys/types.h>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "console/services/answer_history.hpp"
#include "console/services/replacement.hpp"
#include "console/services/scratch_file.hpp"

namespace talvenik {

struct UnitFile {
  int fd = -1;
  std::string path;      // host path; empty for a scratch file
  std::string shown;     // how messages name it
  bool direct = false;   // records by number, else lines
  bool writable = true;  // false: opened read-only, until the first write
  int record_length = 0;
  off_t position = 0;       // where the next read or write starts
  bool line_open = false;   // the bytes before `position` end without a line end
  std::vector<char> ahead;  // bytes read ahead, from `ahead_at` on
  off_t ahead_at = 0;
  Replacement replacement;              // for OpenKind::replacement
  std::optional<ScratchPlace> scratch;  // where a scratch file lives
};

// What terminal_line_editing chose, and the answers the editor keeps.
struct EditingState {
  std::string history_file;  // its name in the per-user folder; empty: none
  std::size_t history_length = 0;
  AnswerHistory history{0};
  bool failure_told = false;  // a history file that failed is said once
};

struct ServicesState {
  std::map<int, UnitFile> units;  // the connected units by number
  std::vector<std::string> arguments;
  std::size_t arguments_used = 0;
  std::string last_read_failure;  // the reason of the last unit_read_line that failed
  EditingState editing;
};

ServicesState& services_state();

// As at program start: every unit closed (a named file kept, a scratch
// file or an unfinished replacement gone), no arguments, no answers kept
// (the line editing chosen stays).
void services_reset();

}  // namespace talvenik
