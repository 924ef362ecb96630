// Temporary folders and whole-file reads and writes, for tests that work on
// real files.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <string_view>

namespace talvenik::test {

// A fresh folder under the system's temporary folder (or `under`), removed
// with its contents when the object goes.
class TempFolder {
 public:
  TempFolder();
  explicit TempFolder(const std::filesystem::path& under);
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string file(std::string_view name) const { return (path_ / name).string(); }
  bool empty() const { return std::filesystem::is_empty(path_); }

 private:
  std::filesystem::path path_;
};

// Writes the whole file, making its folders first; throws when it cannot.
void write_file(const std::filesystem::path& path, std::string_view bytes);
// The file's bytes; a missing file reads as empty.
std::string read_file(const std::filesystem::path& path);
bool file_exists(const std::filesystem::path& path);
// The names of the entries of `folder`.
std::set<std::string> names_in(const std::filesystem::path& folder);

}  // namespace talvenik::test
