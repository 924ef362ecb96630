// Where keyboard lines come from: standard input, or a source the program
// hands the library (a test drives its questions so, in its own process,
// and a program may plug in a line editor of its own).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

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

// What an answer is, for a history that keeps each kind apart.
enum class AnswerKind { answer, file_name, command };

// The question a line answers, as an editor needs it.
struct Question {
  // The bytes that draw the prompt again as the terminal shows it, after
  // its carriage control, in the terminal's encoding: the text colour's
  // sequence (when colours are on), the prompt's text and arrow, and the
  // typing colour's sequence, so that the answer is typed in it. The library
  // has written it before it asks for the line. Empty where the program
  // wrote a prompt of its own (keyboard_read_text) or there is none (the
  // pause's command).
  std::string_view prompt = {};
  // "!": what is typed must not show, nor be kept anywhere.
  bool hidden = false;
  // The answer's declared length: the characters typed after it are cut.
  // 0 when it is not known.
  std::size_t width = 0;
  AnswerKind kind = AnswerKind::answer;
};

// A source told the question each line answers: a line editor plugged in
// through keyboard_use. (A class of its own, so that a LineSource built
// against 1.1 keeps its layout.)
class AnswerSource : public LineSource {
 public:
  // Puts the answer to `question` in `line`, as next_line does.
  virtual int next_answer(std::string& line, const Question& question) = 0;
  // A line asked for without a question: next_answer with an empty one.
  int next_line(std::string& line) override { return next_answer(line, Question{}); }

 protected:
  ~AnswerSource() = default;
};

// Every keyboard read takes its lines from `source` from now on.
void keyboard_use(LineSource& source);
// The same, telling `source` each question.
void keyboard_use(AnswerSource& source);
// Keyboard reads take their lines from standard input again.
void keyboard_use_standard_input();

}  // namespace talvenik
