// Colour schemes: "colours choose" shows the colour menu and saves the
// scheme picked there; every other run loads the saved one.
#include <string>
#include <string_view>

#include <talvenik/dialogue.hpp>

using namespace talvenik;

int main(int argc, char** argv) {
  set_program_name(argv[0]);
  terminal_init(Encoding::utf8);
  console_init();

  if (argc > 1 && std::string_view(argv[1]) == "choose")
    screen_colors(' ');  // the menu; the choice is saved in the colour file
  else
    screen_colors('M');  // the saved scheme, else M, which is then saved

  // The colour strings hold ESC: shown as text, it becomes "_".
  const std::string text = showable(view_of(screen_state.text_color).substr(1));
  const std::string typing = showable(view_of(screen_state.typing_color).substr(1));
  console_write({make_record(carriage::new_line, "Text colour: " + text),
                 make_record(carriage::new_line, "Typing colour: " + typing)},
                Stay::no);
  FixedText<1> answer;
  read_answer("/Done.", answer);
}
