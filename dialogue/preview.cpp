#include "talvenik/preview.hpp"

#include <array>
#include <string>

#include "talvenik/file_control.hpp"
#include "talvenik/fixed_text.hpp"
#include "talvenik/number_format.hpp"
#include "talvenik/output.hpp"
#include "talvenik/units.hpp"

namespace talvenik {

namespace {

constexpr std::size_t line_width = 78;

// Numbers the 79 columns of the lines above it: digit k in column 10k.
constexpr std::string_view ruler =
    " ....:....1....:....2....:....3....:....4....:....5....:....6....:....7....:....";

void rewind_unit(int unit) {
  file_control(unit, {}, 0, ">R");
}

}  // namespace

bool read_data_line(int unit, std::span<char> line) {
  return unit_read_line_or_stop_on_failure(unit, line) == 0;
}

int preview_file(int unit, int count) {
  rewind_unit(unit);
  int& shown = preview_count;
  shown = 0;
  std::array<char, 1 + line_width> record;
  record[0] = ' ';
  const std::span<char> line(record.data() + 1, line_width);
  for (int i = 1; i <= count; ++i) {
    if (!read_data_line(unit, line)) break;
    if (i == 1) {
      // "+" keeps the line: the header overwrites the start of the line above.
      const std::string header = make_record(
          carriage::overprint, "___First" + std::string(format_int(count, 3)) + " lines___");
      console_write({header}, Stay::no);
    }
    make_showable(line, Shown::plain_text);
    console_write({std::string_view(record.data(), record.size())}, Stay::no);
    shown = i;
  }
  rewind_unit(unit);
  if (shown != 0) console_write({ruler}, Stay::no);
  return shown;
}

}  // namespace talvenik
