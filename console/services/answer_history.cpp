/*
 * Keeps a list of answers for each kind and turns the lists into history text and back. Reading
 * goes through add, so answers from a file meet the same checks and the same bound as typed ones.
 */
#include "console/services/answer_history.hpp"

namespace talvenik {

namespace {

// The order here, the order of letters and the numeric values of AnswerKind must agree: to_file
// picks a letter by the kind's value, and add_from_file picks a kind by the letter's position.
constexpr std::array<AnswerKind, 3> kinds{AnswerKind::answer, AnswerKind::file_name,
                                          AnswerKind::command};
constexpr std::string_view letters = "afc";

std::size_t index_of(AnswerKind kind) {
  return static_cast<std::size_t>(kind);
}

bool is_blank(std::string_view text) {
  return text.find_first_not_of(" \t") == std::string_view::npos;
}

}  // namespace

void AnswerHistory::add(AnswerKind kind, std::string_view answer) {
  std::vector<std::string>& answers = kinds_[index_of(kind)];
  // A line end or a NUL would not come back from the file as it went in.
  if (is_blank(answer) || answer.find_first_of(std::string_view("\r\n\0", 3)) != answer.npos)
    return;
  // Only the newest answer is compared, so an older duplicate stays in the list.
  if (!answers.empty() && answers.back() == answer) return;
  answers.emplace_back(answer);
  if (answers.size() > length_)
    answers.erase(answers.begin(),
                  answers.begin() + static_cast<std::ptrdiff_t>(answers.size() - length_));
}

const std::vector<std::string>& AnswerHistory::of(AnswerKind kind) const {
  return kinds_[index_of(kind)];
}

void AnswerHistory::clear() {
  for (std::vector<std::string>& answers : kinds_) answers.clear();
}

std::string AnswerHistory::to_file() const {
  std::string text;
  for (AnswerKind kind : kinds)
    for (const std::string& answer : of(kind)) {
      text += letters[index_of(kind)];
      text += ' ';
      text += answer;
      text += '\n';
    }
  return text;
}

void AnswerHistory::add_from_file(std::string_view text) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line without a line end has no end position, so all the remaining text is removed and
    // the loop stops.
    text.remove_prefix(end == text.npos ? text.size() : end + 1);
    // add refuses an answer with a carriage return, so one left from a CR LF line end has to go
    // first.
    if (line.ends_with('\r')) line.remove_suffix(1);
    const std::size_t kind = letters.find(line.empty() ? '\0' : line[0]);
    if (line.size() < 3 || line[1] != ' ' || kind == letters.npos) continue;
    add(kinds[kind], line.substr(2));
  }
}

}  // namespace talvenik
