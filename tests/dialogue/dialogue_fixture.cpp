/*
 * Points the configuration variables and the current folder at temporary folders for one object's
 * lifetime.
 */
#include "dialogue_fixture.hpp"

namespace talvenik::test {

ConfigFolders::ConfigFolders()
    : xdg_("XDG_CONFIG_HOME", (folder_.path() / "config").string()),
      home_("HOME", (folder_.path() / "home").string()),
      cwd_before_(std::filesystem::current_path()) {
  for (const char* folder : {"config", "home", "work"})
    std::filesystem::create_directories(root() / folder);
  std::filesystem::current_path(work());
}

ConfigFolders::~ConfigFolders() {
  // The body runs before the members are destroyed, so the process has left work() when folder_
  // goes.
  std::filesystem::current_path(cwd_before_);
}

std::string file_or_missing(const std::filesystem::path& path) {
  return file_exists(path) ? read_file(path) : "(missing)";
}

}  // namespace talvenik::test
