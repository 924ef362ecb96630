// Asks a few questions through the dialogue library and shows the answers.
// At any question, try "/" (end), "`" (run a command), "~" (screen colours)
// and "?" (help). Arguments are kept as file names for questions that open
// files. The last question opens a data file: its first lines and the format
// menu follow, and the chosen format code is shown with the answers. On a
// terminal the answers are edited in place (the arrow keys, Home and End,
// Up and Down for the earlier answers, kept in ask.history in the per-user
// folder, Tab for a file name).
#include <string>
#include <string_view>

#include "talvenik/dialogue.hpp"
#include "talvenik/program_name.hpp"
#include "talvenik/terminal.hpp"

namespace {

using namespace talvenik;

// The answer without its trailing blanks, or the default for a blank one.
std::string answered(std::span<char> answer, std::string_view fallback) {
  const int length = trimmed_length(answer);
  return length == 0 ? std::string(fallback) : std::string(answer.data(), length);
}

void show(std::string_view label, std::string_view value) {
  // What the user typed is shown back: no control byte of it reaches the terminal.
  const std::string record = std::string(" ") + std::string(label) + ": " + showable(value);
  console_write({record}, Stay::no);
}

}  // namespace

int main(int argc, char** argv) {
  set_program_name(argv[0]);
  terminal_init(Encoding::utf8);
  console_init();
  services_init(argc, argv, 1);
  terminal_line_editing("ask.history");

  FixedText<1> go_on;
  read_answer("Answer a few questions?  <Y>/N", go_on);
  if (go_on.chars[0] == 'N') read_answer("/Maybe another time.", go_on);

  FixedText<40> name;
  read_answer("$Your name  <nobody>", name);
  FixedText<20> secret;
  read_answer("!A secret word (it is not shown)", secret);
  FixedText<20> color;
  read_answer("|Favourite colour  <BLUE>", color);

  // The format chosen is kept for the unit.
  constexpr int data_unit = 10;
  FixedText<40> data_name;
  file_control(data_unit, data_name, 0, "?OA data file to look at (an empty answer skips it)");
  const char format = unit_format_code(data_unit);
  file_control(data_unit, data_name, 0, ">C");

  console_write({" "}, Stay::no);
  show("Name", answered(name, "nobody"));
  show("Secret word", std::to_string(trimmed_length(secret)) + " characters");
  show("Favourite colour", answered(color, "BLUE"));
  show("Data file", answered(data_name, "none"));
  show("Format code", format == '\0' ? "none" : std::string(1, format));
  read_answer("/Thank you.", go_on);
}
