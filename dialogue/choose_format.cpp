#include "talvenik/choose_format.hpp"

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "dialogue/exit_response.hpp"
#include "talvenik/detect_format.hpp"
#include "talvenik/output.hpp"
#include "talvenik/preview.hpp"
#include "talvenik/read_answer.hpp"

namespace talvenik {

namespace {

constexpr int preview_lines = 8;

// One menu choice. `name` is the short name of the confirmation question
// (only the codes that detect_format gives are ever confirmed); a choice with
// a `closing` message ends the program instead of returning.
struct Format {
  char code;
  std::string_view menu_record;
  std::string_view name;
  char returned_as;
  std::string_view closing;
};

constexpr std::array<Format, 12> formats{{
    {'C', "  <C> Compact or Precision", "Compact or Precision", 'C', ""},
    {'M', "   M: Measurements  .01 precision", "Measurements", 'M', ""},
    {'L', "   L: Measurements .001 precision", "Measurements .001", 'M', ""},
    {'I', "   I: Indices or chronology", "Indices or chronology", 'I', ""},
    {'A', "   A: Accurite measurements", "Accurite measurements", 'A', ""},
    {'T', "   T: Meteorological (Year + 12 data values on a line)", "Meteorological data", 'T', ""},
    {'S', "   S: Spreadsheet or delimited columns  (Convert format with Program MORV)",
     "Spreadsheet (columns)", 'S', "Reformat column file with Program MORV"},
    {'1', "   1: One column of values", "One column of values", '1', ""},
    {'2', "   2: Two columns: year, value", "Two cols: year, value", '2', ""},
    {'V', "   V: Two columns: value, year", "Two cols: value, year", 'V', ""},
    {'-', "   -: Not data", "not a data file", '-', ""},
    {'\\', "   \\: Close file", "", '\\', ""},
}};

constexpr char default_choice = 'C';

constexpr std::array<std::string_view, 1 + formats.size()> menu_records() {
  std::array<std::string_view, 1 + formats.size()> records{" FORMAT"};
  for (std::size_t i = 0; i < formats.size(); ++i) records[i + 1] = formats[i].menu_record;
  return records;
}
constexpr auto menu = menu_records();

constexpr std::string_view menu_prompt = "    Enter code for FORMAT of file";
constexpr std::string_view unknown_record = " >> Unknown!  Select format\a";

const Format* find_format(char code) {
  for (const Format& format : formats) {
    if (format.code == code) return &format;
  }
  return nullptr;
}

// Asks whether the guessed format is right; only an answer N says no.
bool confirmed(const Format& guess) {
  const std::string question = "Format is " + std::string(guess.name) + ", correct?  <Y>/N";
  char answer = ' ';
  read_answer(question, std::span<char>(&answer, 1));
  return answer != 'N';
}

char menu_choice() {
  console_write(menu, Stay::no);
  char code = ' ';
  read_answer(menu_prompt, std::span<char>(&code, 1));
  return code == ' ' ? default_choice : code;
}

}  // namespace

void choose_format(int unit, char& code) {
  detect_format(unit, code);
  const Format* chosen = nullptr;
  while (chosen == nullptr) {
    if (preview_file(unit, preview_lines) == 0) {
      code = '|';
      return;
    }
    const Format* guess = find_format(code);
    if (guess != nullptr && confirmed(*guess)) {
      chosen = guess;
      break;
    }
    code = menu_choice();
    chosen = find_format(code);
    if (chosen == nullptr) {
      console_write({unknown_record}, Stay::no);
      code = ' ';  // the recognition is not repeated
    }
  }
  // A format this library cannot give the program: the work cannot be done.
  if (!chosen->closing.empty()) closing_message(chosen->closing, 1);
  code = chosen->returned_as;
}

}  // namespace talvenik
