// Helpers for the tests of the run-time services: a temporary folder that
// also serves as TMPDIR and drive C, whole-file reads and writes, and a
// console that collects its bytes.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "console/output.hpp"
#include "support/child_run.hpp"

namespace talvenik::test {

// A fresh folder with "tmp" (set as TMPDIR) and "config" (set as
// XDG_CONFIG_HOME, so drive C is config/talvenik) inside it; the variables
// come back and the folder goes with the object.
class ServicesFolder {
 public:
  ServicesFolder();
  ~ServicesFolder();
  ServicesFolder(const ServicesFolder&) = delete;
  ServicesFolder& operator=(const ServicesFolder&) = delete;

  std::string file(std::string_view name) const { return (path_ / name).string(); }
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path scratch_folder() const { return path_ / "tmp"; }
  std::filesystem::path drive_c() const { return path_ / "config" / "talvenik"; }
  bool scratch_folder_empty() const { return std::filesystem::is_empty(scratch_folder()); }

 private:
  std::filesystem::path path_;
  std::string tmpdir_before_, xdg_before_;
  bool had_tmpdir_ = false, had_xdg_ = false;
};

void write_file(const std::string& path, std::string_view bytes);
std::string read_file(const std::string& path);
bool file_exists(const std::string& path);

// Options of a child run: scripted input, working folder (empty: unchanged)
// and the way it is connected.
ChildOptions child_options(std::string input = "", std::string cwd = "", Via via = Via::pipes);

// Routes the console to one that collects its bytes while the object lives.
class CapturedConsole {
 public:
  explicit CapturedConsole(bool shared_state = false);
  ~CapturedConsole();
  CapturedConsole(const CapturedConsole&) = delete;
  CapturedConsole& operator=(const CapturedConsole&) = delete;
  const std::string& bytes() const { return sink_.bytes; }
  Console& get() { return console_; }

 private:
  struct Sink final : ByteSink {
    std::string bytes;
    void put(std::string_view piece) override { bytes += piece; }
  };
  Sink sink_;
  Console console_;
  Console& before_;
};

}  // namespace talvenik::test
