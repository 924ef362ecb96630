/*
 * Gives tests their files on disk, lines laid out by column, and a console that collects its
 * bytes. The collecting part is two file-wide objects, a sink and a console writing into it, so
 * all CapturedConsole objects share them and building a new one empties what the last one
 * gathered.
 */
#include "files/data_files.hpp"

#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>

#include <unistd.h>

#include "console/output.hpp"

namespace talvenik::test {

std::string fixture(std::string_view name) {
  return std::string(TALVENIK_FIXTURES) + "/" + std::string(name);
}

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "talvenik-files-XXXXXX").string();
  // mkdtemp puts the folder's real name over the six X in place, so the path is taken from the
  // pattern only after the call.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  // With an error_code, a failed removal does not throw out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void write_file(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string crlf_lines(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

std::string digits_line(int length) {
  return std::string(static_cast<std::size_t>(length), '1');
}

std::string place(std::string line, int at, std::string_view piece) {
  // place("1111", 2, "ab") replaces indexes 1 and 2 and gives "1ab1"; the length stays while the
  // piece fits in the line.
  line.replace(static_cast<std::size_t>(at - 1), piece.size(), piece);
  return line;
}

std::string blanks_every(std::string line, int first, int step) {
  // First 2 and step 3 on six columns blank columns 2 and 5. A step of 0 would never end.
  for (std::size_t column = first; column <= line.size(); column += step) line[column - 1] = ' ';
  return line;
}

namespace {

struct StringSink : ByteSink {
  std::string bytes;
  void put(std::string_view more) override { bytes += more; }
};

StringSink sink;
std::optional<Console> captured;

}  // namespace

CapturedConsole::CapturedConsole() {
  sink.bytes.clear();
  // The console is built anew before console_use gets it, so no state of an earlier capture
  // carries over.
  captured.emplace(sink, false);
  console_use(*captured);
}

const std::string& CapturedConsole::bytes() const {
  return sink.bytes;
}

}  // namespace talvenik::test
