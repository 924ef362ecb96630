/*
 * Makes a uniquely named folder that is removed with its object; the file helpers work on any
 * path, inside it or not.
 */
#include "support/temp_files.hpp"

#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace talvenik::test {

TempFolder::TempFolder() : TempFolder(std::filesystem::temp_directory_path()) {}

TempFolder::TempFolder(const std::filesystem::path& under) {
  // mkdtemp overwrites the six X's in place, so the pattern must be a writable string.
  std::string pattern = (under / "talvenik-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  // Given an error code, remove_all does not throw on a failed removal, which in a destructor
  // would end the program.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void write_file(const std::filesystem::path& path, std::string_view bytes) {
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  // A file that cannot be opened gives an empty string, as an empty file does.
  bytes << in.rdbuf();
  return bytes.str();
}

bool file_exists(const std::filesystem::path& path) {
  return std::filesystem::exists(path);
}

std::set<std::string> names_in(const std::filesystem::path& folder) {
  std::set<std::string> names;
  // Does not descend: a file sub/a.txt shows only as "sub".
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

}  // namespace talvenik::test
