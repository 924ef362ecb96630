/*
 * Supplies file names for units whose name is blank: first from the program's arguments, in order,
 * then by asking at the terminal. services_init must run first, since it fills the argument list
 * and resets the count of used ones that file_name_for_blank moves on.
 */
#include "talvenik/arguments.hpp"

#include <algorithm>
#include <string_view>

#include "console/output/keyboard.hpp"
#include "console/output/standard_streams.hpp"
#include "console/output/terminal_edge.hpp"
#include "console/services/host_names.hpp"
#include "console/services/services_state.hpp"
#include "console/services/typed_line.hpp"
#include "talvenik/fixed_text.hpp"
#include "talvenik/output.hpp"

namespace talvenik {

namespace {

constexpr std::size_t asked_name_length = 80;

bool is_blank(std::string_view text) {
  return text.find_first_not_of(std::string_view(" \0", 2)) == std::string_view::npos;
}

}  // namespace

void services_init(int argc, char** argv, int first_argument) {
  open_closed_standard_streams();
  ServicesState& state = services_state();
  // The clamp keeps the start within argv: a first_argument beyond argc gives an empty list.
  state.arguments.assign(argv + std::clamp(first_argument, 0, argc), argv + argc);
  state.arguments_used = 0;
}

NameAnswer file_name_for_blank(int unit) {
  ServicesState& state = services_state();
  if (state.arguments_used < state.arguments.size()) {
    Lacking lacking;
    // The argument counts as used even when it is refused or blank. This call then goes on to the
    // question, and the next call takes the next argument.
    std::string name = text_from_host(state.arguments[state.arguments_used++], lacking);
    // Such an argument would name another file: the name is asked instead.
    if (lacking.code != 0)
      console_write({make_record(carriage::new_line, untypable_in_name(lacking))}, Stay::no);
    else if (!is_blank(name))
      return {0, name};
  }
  const std::string question =
      make_record(carriage::new_line, "UNIT ") + std::to_string(unit) + "? ";
  FixedText<asked_name_length> answer;
  // Asks again until a usable name comes; a nonzero status from the reader ends the loop and is
  // returned with an empty name.
  for (;;) {
    console_write(
        {make_record(carriage::new_line, "File name missing or blank - please enter file name")},
        Stay::no);
    console_write({question}, Stay::open);
    const std::string shown = terminal_bytes(std::string_view(question).substr(1));
    KeyboardLine line;
    if (const int status = read_typed_line(
            line, {.prompt = shown, .width = asked_name_length, .kind = AnswerKind::file_name});
        status != 0)
      return {status, ""};
    assign_text(answer, line.text);
    // A character that cannot be kept matters only within the field: at index 80 or later it is
    // ignored.
    if (line.lacking.code != 0 && line.lacking.at < answer.chars.size())
      console_write({make_record(carriage::new_line, untypable_in_name(line.lacking))}, Stay::no);
    else if (!is_blank(answer.view()))
      return {0, std::string(answer.view())};
  }
}

}  // namespace talvenik
