#include "dialogue/file_control.hpp"

#include <algorithm>
#include <cstdint>

#include "console/fixed_text.hpp"
#include "console/services.hpp"
#include "dialogue/text.hpp"

namespace talvenik {

std::array<char, 76> unit_format_codes{};
int unit_base = 0;
int first_out_unit = 0;
char overwrite_mode = '\0';

namespace {

constexpr int least_sequential_length = 8192;
constexpr std::size_t work_name_length = 40;
using WorkName = FixedText<work_name_length>;

// Opens, closes and rewinds take the unit as a 16-bit value.
int unit_16(int unit) {
  return static_cast<std::int16_t>(unit);
}

// A code shorter than a position counts as padded with blanks.
char code_at(std::string_view code, std::size_t position) {
  return position < code.size() ? code[position] : ' ';
}

int close_keeping(int unit) {
  return unit_close(unit, true);
}

int close_deleting(int unit) {
  return unit_close(unit, false);
}

struct UnitCommand {
  char action;
  int (*run)(int unit);
};

constexpr UnitCommand unit_commands[] = {
    {'R', unit_rewind},
    {'C', close_keeping},
    {'D', close_deleting},
};

// Failures of a unit command pass in silence: its status is not wanted.
void run_unit_command(int unit, char action) {
  for (const UnitCommand& command : unit_commands)
    if (command.action == action) command.run(unit_16(unit));
}

// "*" codes other than "*S": the name step, the open step and what follows.
void open_named_file([[maybe_unused]] int unit, [[maybe_unused]] std::span<char> name,
                     [[maybe_unused]] int record_length, [[maybe_unused]] std::string_view code,
                     [[maybe_unused]] int sequential_length,
                     [[maybe_unused]] std::span<char> work_name) {}

// "?" codes: the name is asked from the user, then as open_named_file.
void open_asked_file([[maybe_unused]] int unit, [[maybe_unused]] std::span<char> name,
                     [[maybe_unused]] int record_length, [[maybe_unused]] std::string_view code,
                     [[maybe_unused]] int sequential_length,
                     [[maybe_unused]] std::span<char> work_name) {}

// Any other first character: the code is a path in front of `name`.
void open_path_prefix([[maybe_unused]] int unit, [[maybe_unused]] std::span<char> name,
                      [[maybe_unused]] std::string_view code,
                      [[maybe_unused]] int sequential_length,
                      [[maybe_unused]] std::span<char> work_name) {}

}  // namespace

void file_control(int unit, std::span<char> name, int record_length, std::string_view code) {
  const char family = code_at(code, 0);
  const char action = code_at(code, 1);
  // Unit commands touch no working value, so they may run inside an outer call.
  if (family == '>') {
    run_unit_command(unit, action);
    return;
  }

  const int sequential_length = std::max(record_length, least_sequential_length);
  WorkName work_name;
  blank_fill(work_name);

  if (family != '*' && family != '?') {
    open_path_prefix(unit, name, code, sequential_length, work_name);
  } else if (family == '*' && action == 'S') {
    unit_open_or_stop(unit_16(unit), {}, OpenKind::scratch, Access::sequential, sequential_length);
  } else if (family == '*') {
    open_named_file(unit, name, record_length, code, sequential_length, work_name);
  } else {
    open_asked_file(unit, name, record_length, code, sequential_length, work_name);
  }
}

}  // namespace talvenik
