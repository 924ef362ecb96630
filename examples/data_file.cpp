// A data file looked at before it is read: its format guessed, its first
// lines shown, then every line read. The routines rewind the unit
// themselves, so the reading starts at the first line.
#include <string>

#include <talvenik/dialogue.hpp>

using namespace talvenik;

namespace {

constexpr int data_unit = 10;  // 95 and 97 are the library's own

}  // namespace

int main(int argc, char** argv) {
  set_program_name(argv[0]);
  terminal_init(Encoding::utf8);
  console_init();
  services_init(argc, argv, 1);

  // "?N": asks for the name and opens it, without the format menu; a file
  // that cannot be opened is asked for again; a blank answer connects an
  // empty scratch file.
  FixedText<40> name;
  file_control(data_unit, name, 0, "?NData file to read");

  char code = ' ';
  detect_format(data_unit, code);  // a file in EMBR5 format ends here, status 1
  preview_file(data_unit, 5);
  const std::string guessed = code == ' ' ? "none" : std::string(1, code);
  console_write({make_record(carriage::new_line, "Lines shown: " + std::to_string(preview_count) +
                                                     ", format guessed: " + guessed)},
                Stay::no);

  int lines = 0;
  FixedText<80> line;
  while (read_data_line(data_unit, line)) ++lines;
  console_write({make_record(carriage::new_line, "Lines read: " + std::to_string(lines))},
                Stay::no);
  file_control(data_unit, name, 0, ">C");
  console_close();
}
