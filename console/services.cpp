/*
 * Hands out the command-line arguments one by one as file names, asks at the keyboard when they
 * run out, and ends the program with a text or an error. services_init fills the list and resets
 * the index that file_name_for_blank moves on, so it has to run before the first name is wanted. A
 * nonzero read status passes up unchanged, and keyboard_read_text_or_stop turns it into an error.
 */
#include "console/services.hpp"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/fixed_text.hpp"
#include "console/host_names.hpp"
#include "console/keyboard.hpp"
#include "console/output.hpp"
#include "console/sys.hpp"

namespace talvenik {

namespace {

constexpr std::size_t asked_name_length = 80;

std::vector<std::string> arguments;
std::size_t arguments_used = 0;

bool is_blank(std::string_view text) {
  // The length 2 is given because the literal would otherwise end at its NUL, and a NUL would then
  // count as text.
  return text.find_first_not_of(std::string_view(" \0", 2)) == std::string_view::npos;
}

}  // namespace

void services_init(int argc, char** argv, int first_argument) {
  arguments.assign(argv + std::clamp(first_argument, 0, argc), argv + argc);
  arguments_used = 0;
}

int file_name_for_blank(int unit, std::string& name) {
  if (arguments_used < arguments.size()) {
    // The index moves on before the blank test, so a blank argument is used up too.
    name = text_from_host(arguments[arguments_used++]);
    if (!is_blank(name)) return 0;
  }
  const std::string question =
      make_record(carriage::new_line, "UNIT ") + std::to_string(unit) + "? ";
  FixedText<asked_name_length> answer;
  do {
    console_write(
        {make_record(carriage::new_line, "File name missing or blank - please enter file name")},
        Stay::no);
    console_write({question}, Stay::open);
    if (const int status = keyboard_read_text(answer); status != 0) return status;
  } while (is_blank(answer.view()));
  name = answer.view();
  return 0;
}

int keyboard_read_text(std::span<char> text) {
  std::string line;
  const int status = keyboard_read_line(line);
  if (status == 0) assign_text(text, line);
  return status;
}

void keyboard_read_text_or_stop(std::span<char> text) {
  const int status = keyboard_read_text(text);
  if (status < 0) runtime_error("end of input on the keyboard");
  if (status > 0) runtime_error("cannot read the keyboard");
}

void stop_with(std::string_view text) {
  console_close();
  std::string bytes(text);
  bytes += "\r\n";
  console().write_direct(bytes);
  std::exit(0);
}

void runtime_error(std::string_view what) {
  fatal(what);
}

}  // namespace talvenik
