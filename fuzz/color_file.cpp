// The reader of the colour configuration file, on any file content.
//
// Invariants, the file read with the default colours in force:
// - each colour string holds its lead, then ESC "[", seven digits or ";",
//   and "m"; a disabled one NUL for its lead, and NULs may stand for its
//   digits: nothing else of the file reaches the strings;
// - what the screen gets holds no control byte but CR, LF and ESC, and each
//   ESC starts "[", digits or ";", and one of "m", "J", "H";
// - a first record "P" and nine digits gives exactly those digits, and "P"
//   and nine NULs the no-colour setting; a first line longer than a record
//   (12 characters) is not cut into one: the default colours stay;
// - the file is only read: it keeps its bytes and nothing is saved beside it.
#include <stdlib.h>
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.hpp"
#include "talvenik/color_scheme.hpp"
#include "talvenik/screen_state.hpp"

namespace {

using talvenik::ColorString;
using talvenik::screen_state;
using talvenik::fuzz::require;

std::string config_folder() {
  return talvenik::fuzz::run_folder() + "/config/talvenik";
}
std::string config_file() {
  return config_folder() + "/QRB.INI";
}

constexpr std::size_t record_length = 12;

bool digit(char c) {
  return c >= '0' && c <= '9';
}

// The no-colour record leaves NULs where the digits stand in the strings it
// disables.
bool well_formed(const ColorString& color, char lead) {
  const bool enabled = talvenik::color_enabled(color);
  return (color[0] == lead || !enabled) && color[1] == '\x1b' && color[2] == '[' &&
         std::all_of(color.begin() + 3, color.begin() + 10,
                     [&](char c) { return digit(c) || c == ';' || (!enabled && c == '\0'); }) &&
         color[10] == 'm';
}

bool only_plain_sequences(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c >= 32 || c == '\r' || c == '\n') continue;
    if (c != 0x1b || i + 1 == bytes.size() || bytes[i + 1] != '[') return false;
    i += 2;
    while (i < bytes.size() && (digit(bytes[i]) || bytes[i] == ';')) ++i;
    if (i == bytes.size() || std::string_view("mJH").find(bytes[i]) == std::string_view::npos)
      return false;
  }
  return true;
}

ColorString from_digits(char lead, std::string_view d) {
  const char sgr[] = {'[', d[0], ';', '3', d[1], ';', '4', d[2], 'm'};
  return talvenik::make_color(lead, std::string_view(sgr, sizeof sgr));
}

// The first line without its line end (CR LF or LF; a CR that ends the file
// counts as one).
std::string_view first_line(std::string_view file) {
  std::string_view line = file.substr(0, file.find('\n'));
  if (line.ends_with('\r')) line.remove_suffix(1);
  return line;
}

// The three colour strings, to compare with the defaults.
bool same_colors(const talvenik::ScreenState& a, const talvenik::ScreenState& b) {
  return a.text_color == b.text_color && a.typing_color == b.typing_color &&
         a.exit_color == b.exit_color;
}

void check_p_record(std::string_view file, const talvenik::ScreenState& defaults) {
  const std::string_view line = first_line(file);
  if (line.size() > record_length) {
    require(same_colors(screen_state, defaults),
            "a first line longer than a record is refused whole");
    return;
  }
  if (line.size() < 10 || line[0] != 'P') return;
  const std::string_view digits = line.substr(1, 9);
  if (std::all_of(digits.begin(), digits.end(), digit)) {
    require(screen_state.text_color == from_digits('+', digits.substr(0, 3)) &&
                screen_state.typing_color == from_digits(' ', digits.substr(3, 3)) &&
                screen_state.exit_color == from_digits('+', digits.substr(6, 3)),
            "a P record of nine digits gives those digits");
  }
  if (digits == std::string_view("\0\0\0\0\0\0\0\0\0", 9)) {
    require(!talvenik::color_enabled(screen_state.text_color) &&
                !talvenik::color_enabled(screen_state.typing_color) &&
                !talvenik::color_enabled(screen_state.exit_color),
            "a P record of nine NULs disables the colours");
  }
}

std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool holds_only(const std::string& folder, std::string_view name) {
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().filename() != name) return false;
  return true;
}

}  // namespace

// "C:\" is the folder of XDG_CONFIG_HOME, where the file is tried first.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::string drive_c = talvenik::fuzz::run_folder() + "/config";
  require(setenv("XDG_CONFIG_HOME", drive_c.c_str(), 1) == 0, "drive C is set");
  std::filesystem::create_directories(config_folder());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  talvenik::fuzz::write_file(config_file(), file);
  talvenik::set_default_colors();
  const talvenik::ScreenState defaults = screen_state;

  std::string screen;
  {
    talvenik::fuzz::CapturedOutput output;
    // A scheme code that would be saved if the file were not read.
    talvenik::load_saved_scheme('T');
    screen = output.bytes();
  }

  require(well_formed(screen_state.text_color, '+') &&
              well_formed(screen_state.typing_color, ' ') &&
              well_formed(screen_state.exit_color, '+'),
          "the colour strings hold only ESC \"[\" digits \";\" \"m\"");
  require(only_plain_sequences(screen), "the screen gets plain colour sequences only");
  check_p_record(file, defaults);
  require(file_bytes(config_file()) == file, "the file keeps its bytes");
  require(holds_only(config_folder(), "QRB.INI"), "nothing is saved");
  return 0;
}
