#include "talvenik/arguments.hpp"

#include <algorithm>
#include <string_view>

#include "console/output/standard_streams.hpp"
#include "console/services/host_names.hpp"
#include "console/services/services_state.hpp"
#include "talvenik/fixed_text.hpp"
#include "talvenik/keyboard_text.hpp"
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
  state.arguments.assign(argv + std::clamp(first_argument, 0, argc), argv + argc);
  state.arguments_used = 0;
}

NameAnswer file_name_for_blank(int unit) {
  ServicesState& state = services_state();
  if (state.arguments_used < state.arguments.size()) {
    std::string name = text_from_host(state.arguments[state.arguments_used++]);
    if (!is_blank(name)) return {0, name};
  }
  const std::string question =
      make_record(carriage::new_line, "UNIT ") + std::to_string(unit) + "? ";
  FixedText<asked_name_length> answer;
  do {
    console_write(
        {make_record(carriage::new_line, "File name missing or blank - please enter file name")},
        Stay::no);
    console_write({question}, Stay::open);
    if (const int status = keyboard_read_text(answer); status != 0) return {status, ""};
  } while (is_blank(answer.view()));
  return {0, std::string(answer.view())};
}

}  // namespace talvenik
