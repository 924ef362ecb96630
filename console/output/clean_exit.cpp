#include "console/output/clean_exit.hpp"

#include "console/output/escape_sequences.hpp"
#include "console/output/sys.hpp"
#include "talvenik/number_format.hpp"
#include "talvenik/terminal.hpp"

namespace talvenik {

namespace {

Field<32> clean_up_bytes;  // made with the row, written on the way out

// The terminal may be gone (SIGHUP) or have stopped reading: the program
// must still end, so a failed write is not reported.
void write_clean_up() {
  terminal_write_raw(clean_up_bytes.view());
}

}  // namespace

void set_clean_exit_row(int row) {
  Field<32> bytes;
  if (row > 0) {
    const Field<32> cursor = cursor_to(row, 1);
    for (std::string_view part :
         {escape::reset_attributes, cursor.view(), std::string_view("\r\n")})
      for (char c : part) bytes.bytes[bytes.size++] = c;
  }
  clean_up_bytes = bytes;
}

void install_clean_exit() {
  set_clean_exit_row(25);
  add_way_out(write_clean_up);
}

}  // namespace talvenik
