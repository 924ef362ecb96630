// The line editor of an answer, on any keys in any pieces.
//
// Invariants:
// - the keys fed in pieces (cut where the input's first byte says) give
//   the same answer, the same end and the same bytes to the terminal as fed
//   whole: an escape sequence or a character split between two reads is
//   joined, never lost or taken twice;
// - the line never holds more characters than the field's width;
// - nothing is drawn past the field: on a terminal (a screen model, code
//   page 437 bytes, one column each) no cell after the prompt's and the
//   field's columns is ever written, and the cursor never leaves them.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/services/answer_editor.hpp"
#include "fuzz/fuzz_support.hpp"
#include "tools/screen_model/screen_model.hpp"

namespace {

using talvenik::AnswerEditor;
using talvenik::AnswerKind;
using talvenik::Edited;
using talvenik::FolderEntry;
using talvenik::Question;
using talvenik::fuzz::require;

constexpr std::string_view prompt = "Name => ";
constexpr int columns = 30;

std::vector<FolderEntry> some_names(const std::string&) {
  return {{"data.txt", false}, {"datum.dat", false}, {"sub", true}, {"\xc3\xa9t\xc3\xa9", false}};
}

struct Run {
  std::string answer;
  Edited edited = Edited::going_on;
  std::string shown;  // every byte for the terminal
  bool operator==(const Run&) const = default;
};

Run feed(const Question& question, bool utf8, const std::vector<std::string_view>& pieces) {
  AnswerEditor editor(question, {"earlier", "an older answer"}, columns, utf8, some_names);
  Run run;
  for (std::string_view piece : pieces) {
    const AnswerEditor::Fed fed = editor.feed(piece, run.shown);
    require(fed.taken <= piece.size(), "taken within the piece");
    require(editor.state().line.size() <= question.width, "the line within the field");
    if (fed.edited != Edited::going_on) {
      run.edited = fed.edited;
      break;
    }
  }
  if (run.edited == Edited::going_on) run.edited = editor.take_pending(run.shown);
  run.answer = editor.answer();
  return run;
}

// The screen shows no cell written, and has no cursor, past the field.
void drawn_within_the_field(const std::string& shown, std::size_t width) {
  talvenik::test::ScreenModel screen(25, columns);
  screen.feed(prompt);
  const std::size_t end = prompt.size() + width;  // the field's end, in columns from the prompt
  const auto offset = [&](int row, int col) {
    return static_cast<std::size_t>((row - 1) * columns + col - 1);
  };
  // The answer's line end, which the terminal makes CR LF, is the last byte.
  std::string_view drawn = shown;
  if (drawn.ends_with('\n')) drawn.remove_suffix(1);
  screen.feed(drawn);
  require(screen.scrolls() == 0, "no scroll");
  require(offset(screen.cursor_row(), screen.cursor_col()) <= end, "the cursor within the field");
  for (int row = 1; row <= screen.height(); ++row)
    for (int col = 1; col <= columns; ++col)
      if (offset(row, col) >= end) require(!screen.at(row, col).written, "nothing past the field");
}

}  // namespace

// The first byte: bits 0 to 2 the pieces' length less one, bit 3 UTF-8,
// bit 4 a file name's question; the second the field's width.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t step = 1 + data[0] % 8;
  const bool utf8 = data[0] & 8;
  const bool file_name = data[0] & 16;
  const Question question{.prompt = prompt,
                          .width = 1 + data[1] % 40u,
                          .kind = file_name ? AnswerKind::file_name : AnswerKind::answer};
  const std::string_view keys(reinterpret_cast<const char*>(data) + 2, size - 2);
  std::vector<std::string_view> pieces;
  for (std::size_t at = 0; at < keys.size(); at += step) pieces.push_back(keys.substr(at, step));

  const Run whole = feed(question, utf8, {keys});
  require(feed(question, utf8, pieces) == whole, "pieces as whole");
  // A file name's Tab lists the names below the field, as it should.
  if (!utf8 && !file_name) drawn_within_the_field(whole.shown, question.width);
  return 0;
}
