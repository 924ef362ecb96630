/*
 * Builds fixture paths and test lines whose columns count from 1, while the strings beneath count
 * from 0.
 */
#include "dialogue/data_files/data_files.hpp"

namespace talvenik::test {

std::string fixture(std::string_view name) {
  return std::string(TALVENIK_FIXTURES) + "/" + std::string(name);
}

int count_of(const std::string& text, const std::string& piece) {
  int n = 0;
  // Going on from at + 1 counts overlaps: "aa" is found twice in "aaa".
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) {
    ++n;
  }
  return n;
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
  line.replace(static_cast<std::size_t>(at - 1), piece.size(), piece);
  return line;
}

std::string blanks_every(std::string line, int first, int step) {
  // With first 5 and step 5, a line of 64 columns gets blanks at 5, 10, ... 60.
  for (std::size_t column = first; column <= line.size(); column += step) line[column - 1] = ' ';
  return line;
}

}  // namespace talvenik::test
