// Helpers for the tests of data files: fixtures, temporary folders, lines
// laid out by column, and a console that collects what is written.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace talvenik::test {

// Path of a file in tests/files/fixtures.
std::string fixture(std::string_view name);

// A fresh folder under the system's temporary folder, removed with its
// contents when the object goes.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string file(std::string_view name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

void write_file(const std::string& path, std::string_view bytes);
std::string read_file(const std::string& path);
// The lines, each ended by CR LF.
std::string crlf_lines(const std::vector<std::string>& lines);

// A line of `length` columns of "1".
std::string digits_line(int length);
// `line` with `piece` written over it from column `at` (counting from 1).
std::string place(std::string line, int at, std::string_view piece);
// `line` with blanks at columns first, first + step, ... up to its end.
std::string blanks_every(std::string line, int first, int step);

// Routes the console to a fresh one that collects its bytes (a console whose
// input is separate from its output, as over pipes).
class CapturedConsole {
 public:
  CapturedConsole();
  const std::string& bytes() const;
};

}  // namespace talvenik::test
