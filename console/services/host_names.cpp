/*
 * Turns DOS file names and code page 437 text into the host's paths and encoding, and host text
 * back. host_path settles the drive first, then passes the rest through host_text and changes the
 * separators. An empty string stands for a drive or folder that does not exist, so callers test
 * for it before they use a path.
 */
#include "console/services/host_names.hpp"

#include <sys/stat.h>
#include <cerrno>
#include <cstdlib>

#include "console/output/cp437.hpp"
#include "talvenik/terminal.hpp"

namespace talvenik {

namespace {

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

bool has_drive(std::string_view name) {
  return name.size() >= 2 && name[1] == ':' &&
         ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
}

}  // namespace

std::string drive_c_folder() {
  // The base directory rules ignore a relative XDG_CONFIG_HOME.
  std::string config = environment("XDG_CONFIG_HOME");
  if (config.empty() || config.front() != '/') {
    const std::string home = environment("HOME");
    if (home.empty()) return "";
    config = home + "/.config";
  }
  return config + "/talvenik";
}

bool names_drive_c(std::string_view cp437_name) {
  return has_drive(cp437_name) && (cp437_name[0] == 'C' || cp437_name[0] == 'c');
}

std::string host_path(std::string_view cp437_name) {
  std::string path;
  if (has_drive(cp437_name)) {
    if (!names_drive_c(cp437_name)) return "";
    path = drive_c_folder();
    if (path.empty()) return "";
    cp437_name.remove_prefix(2);
    // "C:NAME" is relative to drive C's current folder, which is its root.
    if (cp437_name.empty() || cp437_name.front() != '\\') path += '/';
  }
  // The bytes of a multibyte UTF-8 character are all above 127, so none is mistaken for a
  // backslash.
  for (char c : host_text(cp437_name)) path += c == '\\' ? '/' : c;
  return path;
}

bool make_drive_c_folder() {
  const std::string folder = drive_c_folder();
  if (folder.empty()) return false;
  // Makes one level a pass, from the top: "/home/u/.config" tries "/home", "/home/u", then the
  // whole path, when find gives npos. Starting at 1 skips the root's slash.
  for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string part = folder.substr(0, slash);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  struct stat info {};
  // EEXIST also comes when a plain file has the name, so the result must prove to be a folder.
  return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string host_text(std::string_view cp437) {
  if (terminal_encoding() == Encoding::cp437) return std::string(cp437);
  std::string host;
  append_utf8(host, cp437);
  return host;
}

std::string text_from_host(std::string_view host, Lacking& first_lacking) {
  // Cleared first, so that the early return below leaves nothing from an earlier call.
  first_lacking = {};
  if (terminal_encoding() == Encoding::cp437) return std::string(host);
  return typed_to_cp437(host, first_lacking);
}

}  // namespace talvenik
