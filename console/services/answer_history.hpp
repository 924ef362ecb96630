// The answers given earlier, kept apart by kind (answers, file names,
// commands), each kind bounded, the oldest going first; and their form in a
// history file. Plain code: the file itself is history_file's.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "talvenik/line_source.hpp"

namespace talvenik {

class AnswerHistory {
 public:
  // At most `length` answers of each kind.
  explicit AnswerHistory(std::size_t length) : length_(length) {}

  // Keeps `answer` as the newest of its kind; a blank one, or the newest
  // again, is not kept.
  void add(AnswerKind kind, std::string_view answer);
  // The answers of a kind, the oldest first.
  const std::vector<std::string>& of(AnswerKind kind) const;
  void clear();

  // The file's form: a line for each answer, oldest first, each a letter
  // for its kind ("a", "f" or "c"), a blank and the answer as typed.
  std::string to_file() const;
  // Adds the answers of a file's text; lines of another form are passed by.
  void add_from_file(std::string_view text);

 private:
  std::size_t length_;
  std::array<std::vector<std::string>, 3> kinds_;
};

}  // namespace talvenik
