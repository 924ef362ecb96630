#include "services/services_fixture.hpp"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace talvenik::test {

namespace {

bool save(const char* name, std::string& value) {
  const char* now = std::getenv(name);
  if (now) value = now;
  return now != nullptr;
}

void restore(const char* name, bool had, const std::string& value) {
  if (had)
    setenv(name, value.c_str(), 1);
  else
    unsetenv(name);
}

}  // namespace

ServicesFolder::ServicesFolder() {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "talvenik-services-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  std::filesystem::create_directory(scratch_folder());
  had_tmpdir_ = save("TMPDIR", tmpdir_before_);
  had_xdg_ = save("XDG_CONFIG_HOME", xdg_before_);
  setenv("TMPDIR", scratch_folder().c_str(), 1);
  setenv("XDG_CONFIG_HOME", (path_ / "config").c_str(), 1);
}

ServicesFolder::~ServicesFolder() {
  restore("TMPDIR", had_tmpdir_, tmpdir_before_);
  restore("XDG_CONFIG_HOME", had_xdg_, xdg_before_);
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

bool file_exists(const std::string& path) {
  return std::filesystem::exists(path);
}

ChildOptions child_options(std::string input, std::string cwd, Via via) {
  ChildOptions options;
  options.input = std::move(input);
  options.cwd = std::move(cwd);
  options.via = via;
  return options;
}

CapturedConsole::CapturedConsole(bool shared_state)
    : console_(sink_, shared_state), before_(console()) {
  console_use(console_);
}

CapturedConsole::~CapturedConsole() {
  console_use(before_);
}

}  // namespace talvenik::test
