#include "dialogue_fixture.hpp"

#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <sstream>

namespace talvenik::test {

CapturedConsole::CapturedConsole(bool line_pending) : console_(sink_, true), before_(console()) {
  console_use(console_);
  if (line_pending) console_write({" "}, false);
  clear();
}

CapturedConsole::~CapturedConsole() {
  console_use(before_);
}

namespace {

void keep_env(const char* name, std::string& value, bool& had) {
  const char* current = std::getenv(name);
  had = current != nullptr;
  if (had) value = current;
}

void restore_env(const char* name, const std::string& value, bool had) {
  if (had)
    setenv(name, value.c_str(), 1);
  else
    unsetenv(name);
}

}  // namespace

ConfigFolders::ConfigFolders() {
  std::string pattern = (std::filesystem::temp_directory_path() / "talvenik-dialogue-XXXXXX");
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  root_ = pattern;
  std::filesystem::create_directories(root_ / "config");
  std::filesystem::create_directories(root_ / "home");
  std::filesystem::create_directories(root_ / "work");
  keep_env("XDG_CONFIG_HOME", xdg_before_, had_xdg_);
  keep_env("HOME", home_before_, had_home_);
  setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
  setenv("HOME", (root_ / "home").c_str(), 1);
  cwd_before_ = std::filesystem::current_path();
  std::filesystem::current_path(root_ / "work");
}

ConfigFolders::~ConfigFolders() {
  std::filesystem::current_path(cwd_before_);
  restore_env("XDG_CONFIG_HOME", xdg_before_, had_xdg_);
  restore_env("HOME", home_before_, had_home_);
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

void write_file(const std::filesystem::path& path, std::string_view bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "(missing)";
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace talvenik::test
