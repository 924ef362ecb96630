// A heading and one question, with the answers that work at every prompt:
// "/" ends the program, "`" runs a command, "~" changes the screen colours
// and "?" shows the help page; after the last three the question comes again.
#include <string>

#include <talvenik/dialogue.hpp>

using namespace talvenik;

int main(int argc, char** argv) {
  set_program_name(argv[0]);
  terminal_init(Encoding::utf8);
  // Off by default: NO_COLOR or TERM=dumb then drop the colours, and the
  // terminal's attributes are reset however the program ends.
  terminal_modern();
  console_init();
  services_init(argc, argv, 1);
  // The saved colour scheme, else M (grey on blue), which is then saved.
  screen_colors('M');

  write_heading("A SMALL QUESTION", "B|");
  screen_state.rule_pattern = {'\xcd', '\xcd'};  // no routine sets it: a double line
  write_heading(" ", "Z");
  FixedText<20> number;
  read_answer("|Your favourite number  <7>", number);
  const int length = trimmed_length(number);
  const std::string answer = length == 0 ? "7" : showable(number.view().substr(0, length));
  console_write({make_record(carriage::new_line, "You chose " + answer + ".")}, Stay::no);
  read_answer("/Goodbye.", number);  // a closing message: status 0
}
