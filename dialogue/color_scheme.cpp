#include "talvenik/color_scheme.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "console/output/escape_sequences.hpp"
#include "dialogue/exit_response.hpp"
#include "talvenik/heading.hpp"
#include "talvenik/output.hpp"
#include "talvenik/screen_state.hpp"
#include "talvenik/units.hpp"

namespace talvenik {

namespace {

constexpr std::array<ColorScheme, 8> schemes{{
    {"S", "S   Sunset  Yellow  Red     White", "[1;33;41m", "[1;37;41m"},
    {"D", "D   Desert  Yellow  Brown   White", "[1;33;43m", "[1;37;43m"},
    {"F", "F   Forest  Green   Black   Yellow", "[1;32;40m", "[1;33;40m"},
    {"C", "C   Cielo   White   Blue    Yellow", "[1;37;44m", "[1;33;44m"},
    {"M", "M   Monochr Gray    Blue    Yellow", "[0;37;44m", "[1;33;44m"},
    {"O", "O   Ocean * Blue    Cyan    Yellow", "[0;34;46m", "[1;33;46m"},
    {"T", "T   Times * Black   White   Blue", "[0;30;47m", "[0;34;47m"},
    {"XI ", "X   (if ANSI.SYS is not enabled on PC)", "", ""},
}};

// Tried in this order for reading and for writing.
constexpr std::array<std::string_view, 2> config_names{"C:\\QRB.INI", "QRB.INI"};

// A record is a key and 11 characters.
constexpr int record_length = 12;
constexpr int records_read = 3;

// The colour strings in the order of a P record's digits, with the key of
// the record that sets each one whole and the lead it must have.
struct StringField {
  char key;
  ColorString ScreenState::*field;
  char lead;
};
constexpr std::array<StringField, 3> string_fields{{
    {'S', &ScreenState::text_color, carriage::overprint},
    {'T', &ScreenState::typing_color, carriage::new_line},
    {'X', &ScreenState::exit_color, carriage::overprint},
}};

// Where a P record's digits stand in each colour string.
constexpr std::array<int, 3> digit_positions{3, 6, 9};

const ColorScheme* find_scheme(char code) {
  for (const ColorScheme& scheme : schemes)
    if (scheme.codes.find(code) != std::string_view::npos) return &scheme;
  return nullptr;
}

void disable_colors() {
  for (const StringField& f : string_fields) (screen_state.*f.field)[0] = '\0';
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// The three strings are rebuilt from the record, then disabled when it is
// the no-colour setting, nine NULs. Any other record takes digits only: a
// planted file must not be able to send the terminal other sequences.
bool take_p_record(std::string_view digits) {
  const bool no_color = digits.find_first_not_of('\0') == std::string_view::npos;
  if (!no_color && !std::all_of(digits.begin(), digits.end(), is_digit)) return false;
  for (std::size_t i = 0; i < string_fields.size(); ++i) {
    const char* c = digits.data() + 3 * i;
    const char sgr[] = {'[', c[0], ';', '3', c[1], ';', '4', c[2], 'm'};
    screen_state.*string_fields[i].field =
        make_color(string_fields[i].lead, std::string_view(sgr, sizeof sgr));
  }
  if (no_color) disable_colors();
  return true;
}

// A whole colour string: the lead (or NUL), any byte (ESC is forced there
// later), then "[", digits and ";" only, and "m".
bool take_string_record(const StringField& f, std::string_view color) {
  if (color[0] != f.lead && color[0] != '\0') return false;
  if (color[2] != '[' || color[10] != 'm') return false;
  for (char c : color.substr(3, 7))
    if (!is_digit(c) && c != ';') return false;
  std::copy(color.begin(), color.end(), (screen_state.*f.field).begin());
  return true;
}

enum class Taken { go_on, last, unreadable };

Taken take_record(std::string_view record) {
  const std::string_view rest = record.substr(1);
  if (record[0] == 'P') return take_p_record(rest.substr(0, 9)) ? Taken::last : Taken::unreadable;
  for (const StringField& f : string_fields)
    if (record[0] == f.key) return take_string_record(f, rest) ? Taken::go_on : Taken::unreadable;
  return Taken::go_on;
}

bool open_config(OpenKind kind, std::string_view name) {
  return unit_open(config_unit, name, kind, Access::sequential, record_length) == 0;
}

void read_config() {
  for (int i = 0; i < records_read; ++i) {
    std::array<char, record_length> record;
    if (unit_read_line(config_unit, record) != 0) return;
    if (take_record(std::string_view(record.data(), record.size())) != Taken::go_on) return;
  }
}

// "P" and the digits of the three colour strings, or nine NULs.
std::string p_record(bool no_color) {
  std::string record("P");
  for (const StringField& f : string_fields)
    for (int position : digit_positions)
      record += no_color ? '\0' : (screen_state.*f.field)[position];
  return record;
}

// The first location that takes the save whole has it. One that fails at
// any step, the open or the write or the rename at the close (a full disk),
// keeps its old file as it was and leaves the save to the next; no message
// is written.
void save(std::string_view record) {
  for (std::string_view name : config_names) {
    if (!open_config(OpenKind::replacement, name)) continue;
    const bool written = unit_write_record(config_unit, record) == 0;
    if (unit_close(config_unit, written) == 0 && written) return;
  }
}

}  // namespace

std::span<const ColorScheme> color_schemes() {
  return schemes;
}

void apply_scheme(char code) {
  if (const ColorScheme* scheme = find_scheme(code)) {
    if (scheme->text_sgr.empty()) {
      code = 'X';
      disable_colors();
    } else {
      screen_state.text_color = make_color(carriage::overprint, scheme->text_sgr);
      screen_state.typing_color = make_color(carriage::new_line, scheme->typing_sgr);
    }
  } else if (code == '/') {
    exit_response();
  }
  for (const StringField& f : string_fields) (screen_state.*f.field)[1] = escape::esc;
  write_heading(" ", "B_");
  if (code != '|') save(p_record(code == 'X'));
}

void load_saved_scheme(char mode) {
  char code = mode;
  for (std::string_view name : config_names) {
    if (!open_config(OpenKind::existing, name)) continue;
    code = '|';
    read_config();
    unit_close(config_unit, true);
    break;
  }
  apply_scheme(code);
}

}  // namespace talvenik
