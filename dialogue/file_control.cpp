#include "talvenik/file_control.hpp"

#include <algorithm>
#include <cstdint>
#include <string>
#include <tuple>

#include "console/services/unit_failure.hpp"
#include "dialogue/exit_response.hpp"
#include "dialogue/format_lines.hpp"
#include "talvenik/choose_format.hpp"
#include "talvenik/fixed_text.hpp"
#include "talvenik/number_format.hpp"
#include "talvenik/output.hpp"
#include "talvenik/pause.hpp"
#include "talvenik/read_answer.hpp"
#include "talvenik/text.hpp"
#include "talvenik/units.hpp"

namespace talvenik {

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

// The arguments and working values of one call. The work name belongs to the
// caller's frame, so the unit commands that run inside the format step
// cannot disturb it.
struct Call {
  int unit;
  std::span<char> name;
  int record_length;
  std::string_view code;
  int sequential_length;
  std::span<char> work_name;

  bool asked() const { return code_at(code, 0) == '?'; }
  std::string_view work() const { return view_of(work_name); }
};

// Existing and append opens ask for no record length: the largest the open
// accepts, so that no line is cut.
constexpr int open_default_length = 65530;
// The direct work file's records are 4 x record_length bytes.
constexpr int max_work_records = 16382;

enum class Length { open_default, sequential, work_records };

struct OpenForm {
  OpenKind kind;
  Access access;
  bool named;  // opens the work name
  Length length;
};

constexpr OpenForm existing_form{OpenKind::existing, Access::sequential, true,
                                 Length::open_default};
constexpr OpenForm append_form{OpenKind::existing, Access::append, true, Length::open_default};
constexpr OpenForm work_file_form{OpenKind::scratch, Access::direct, false, Length::work_records};
constexpr OpenForm new_form{OpenKind::new_file, Access::sequential, true, Length::sequential};
constexpr OpenForm either_form{OpenKind::either, Access::sequential, true, Length::sequential};

bool open_with(const Call& call, const OpenForm& form) {
  int length = open_default_length;
  if (form.length == Length::sequential) length = call.sequential_length;
  if (form.length == Length::work_records) {
    // Checked before multiplying: a huge record_length must fail, not overflow.
    if (call.record_length < 1 || call.record_length > max_work_records) return false;
    length = 4 * call.record_length;
  }
  const std::string_view name = form.named ? call.work() : std::string_view{};
  return unit_open(unit_16(call.unit), name, form.kind, form.access, length) == 0;
}

void open_scratch(const Call& call) {
  unit_open_or_stop(unit_16(call.unit), {}, OpenKind::scratch, Access::sequential,
                    call.sequential_length);
}

enum class Next { done, ask_name_again };
enum class OnFailure { cannot_open, new_file_recovery };

// What each letter after "*" or "?" opens, and what follows.
struct NamedOpen {
  char letter;
  const OpenForm* form;
  bool blank_name_opens_nothing;  // a work name starting with two blanks
  OnFailure on_failure;
  bool format_step;
};

constexpr NamedOpen named_opens[] = {
    {'O', &existing_form, true, OnFailure::cannot_open, true},
    {'N', &existing_form, true, OnFailure::cannot_open, false},
    {'A', &append_form, true, OnFailure::new_file_recovery, true},
    {'D', &work_file_form, false, OnFailure::new_file_recovery, false},
    {'L', &new_form, false, OnFailure::new_file_recovery, false},
    {'F', &new_form, false, OnFailure::new_file_recovery, false},
};

const NamedOpen* named_open(char letter) {
  for (const NamedOpen& open : named_opens)
    if (open.letter == letter) return &open;
  return nullptr;
}

constexpr std::string_view new_name_prompt = "$  ... Name of NEW file to create";
constexpr std::string_view input_name_prompt = "$ ... Name of EXISTING INPUT file";
constexpr std::string_view output_name_prompt = "$ ... Name  of  NEW  OUTPUT  file";
constexpr std::size_t unit_format_entries =
    std::tuple_size_v<decltype(FileSettings::unit_format_codes)>;

char ask_one_character(std::string_view prompt) {
  char answer = ' ';
  read_answer(prompt, std::span<char>(&answer, 1));
  return answer;
}

// Asks for a new name until a file can be created (or, with overwrite_mode
// "P", opened for overwriting). `name` keeps what the caller passed.
void recover_new_file(const Call& call) {
  if (call.code.starts_with("*A")) {
    unit_close(unit_16(call.unit), true);
    pack_text(call.work_name, 'L');
    open_with(call, new_form);  // silent; the unit may stay unconnected
    return;
  }
  const OpenForm* form = &new_form;
  do {
    const int shown = trimmed_length(call.work_name);
    const std::string record = make_record(carriage::new_line, "Cannot open new file ") +
                               showable(call.work().substr(0, shown)) +
                               std::string(format_int(call.unit, 6));
    console_write({record}, Stay::no);
    if (overwrite_mode == 'P') {
      console_write(
          {make_record(carriage::new_line, "Overwrite existing file or give new file name")},
          Stay::no);
      if (ask_one_character("Overwrite existing file?  <Y>/N") == 'N')
        read_file_name(new_name_prompt, call.work_name);
      form = &either_form;
    } else {
      read_file_name(new_name_prompt, call.work_name);
    }
    pack_text(call.work_name, 'L');
  } while (!open_with(call, *form));
}

Next cannot_open(const Call& call) {
  console_write({make_record(carriage::new_line, "Cannot open file ") + showable(call.work())},
                Stay::no);
  // The file the program named is missing: the work cannot be done.
  if (!call.asked()) closing_message("Exit", 1);
  pause_for_command();
  return Next::ask_name_again;
}

// Why the first lines, those the format step reads, cannot be read (a line
// longer than the open allows), or empty when they can. The unit is left at
// its first line.
std::string unreadable_start(int unit) {
  std::string reason;
  std::array<char, 1> line;
  unit_rewind(unit_16(unit));
  for (int i = 0; i < fixed_width_lines && reason.empty(); ++i) {
    const int status = unit_read_line(unit_16(unit), line);
    if (status < 0) break;
    if (status > 0) reason = unit_read_failure();
  }
  unit_rewind(unit_16(unit));
  return reason;
}

// The user's file cannot be read: as for one that cannot be opened, the
// question comes again after the pause.
Next cannot_read(const Call& call, std::string_view reason) {
  unit_close(unit_16(call.unit), true);
  const std::string shown = showable(call.work().substr(0, trimmed_length(call.work_name)));
  console_write(
      {make_record(carriage::new_line, "Cannot read file ") + shown + ": " + showable(reason)},
      Stay::no);
  pause_for_command();
  return Next::ask_name_again;
}

// The unit's entry in unit_format_codes, or none for a unit outside it.
char* format_entry(int unit) {
  const long long number = static_cast<long long>(unit) - unit_base;
  if (number < 1 || number > static_cast<long long>(unit_format_entries)) return nullptr;
  return &unit_format_codes[static_cast<std::size_t>(number - 1)];
}

// After an existing or append open: the format menu, when the code asks the
// user or the unit's entry is "?". A unit without an entry has no format.
Next format_step(const Call& call) {
  char* entry = format_entry(call.unit);
  if (entry == nullptr) return Next::done;
  if (!call.asked() && *entry != '?') return Next::done;
  // A file the program named itself ends it with the run-time error instead.
  if (call.asked())
    if (const std::string reason = unreadable_start(call.unit); !reason.empty())
      return cannot_read(call, reason);

  const std::string name_line = "                file " + showable(call.work());
  console_write({"", name_line}, Stay::no);
  if (call.work_name[0] != ' ') {
    *entry = ' ';
    choose_format(call.unit, *entry);
  }
  if (*entry != '\\') return Next::done;
  *entry = '|';
  unit_close(unit_16(call.unit), true);
  return Next::ask_name_again;
}

Next open_step(const Call& call) {
  const NamedOpen* open = named_open(code_at(call.code, 1));
  if (open == nullptr) return Next::done;
  if (open->blank_name_opens_nothing && call.work_name[0] == ' ' && call.work_name[1] == ' ')
    return Next::done;
  if (open->form->named) pack_text(call.work_name, 'L');
  if (open_with(call, *open->form)) return open->format_step ? format_step(call) : Next::done;
  if (open->on_failure == OnFailure::cannot_open) return cannot_open(call);
  recover_new_file(call);
  return Next::done;
}

// The question of a "?" code. False after a blank answer, which connects a
// scratch file instead.
bool ask_name(const Call& call) {
  const std::string description =
      std::string(" ") + std::string(call.code.substr(std::min<std::size_t>(2, call.code.size())));
  console_write({"", description}, Stay::no);
  const char letter = code_at(call.code, 1);
  read_file_name(letter == 'O' || letter == 'N' ? input_name_prompt : output_name_prompt,
                 call.work_name);
  assign_text(call.name, call.work());
  if (call.work_name[0] != ' ') return true;
  open_scratch(call);
  return false;
}

// "*" and "?" codes other than "*S": the name step, the open step and what
// follows, again after a failed "?" open or the menu's close choice.
void open_named_file(const Call& call) {
  for (;;) {
    if (call.asked()) {
      if (!ask_name(call)) return;
    } else {
      assign_text(call.work_name, view_of(call.name));
    }
    if (open_step(call) == Next::done) return;
  }
}

// Any other first character: the code's first 8 characters are a path in
// front of `name`.
void open_path_prefix(const Call& call) {
  std::string joined;
  for (std::size_t i = 0; i < 8; ++i) joined += code_at(call.code, i);
  joined += view_of(call.name);
  assign_text(call.work_name, joined);
  if (text_index(call.work(), ".OUT") > 0 && first_out_unit <= 0) first_out_unit = call.unit;
  pack_text(call.work_name, 'L');
  if (!open_with(call, new_form)) recover_new_file(call);
}

}  // namespace

char unit_format_code(int unit) {
  const char* entry = format_entry(unit);
  return entry ? *entry : '\0';
}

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

  const Call call{unit, name, record_length, code, sequential_length, work_name};
  if (family != '*' && family != '?') {
    open_path_prefix(call);
  } else if (family == '*' && action == 'S') {
    open_scratch(call);
  } else {
    open_named_file(call);
  }
}

}  // namespace talvenik
