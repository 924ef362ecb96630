#include "console/services/host_names.hpp"

#include <sys/stat.h>
#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "console/output/cp437.hpp"
#include "talvenik/config_folder.hpp"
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

// Drive C's folder as a folder that must exist and the folders below it
// that may be made.
struct DriveCPlace {
  std::string existing;  // empty: there is no drive C
  std::string below;     // "a/b", or empty for the existing folder itself
};

DriveCPlace drive_c_place() {
  if (std::string chosen = config_folder_in_use(); !chosen.empty()) return {chosen, ""};
  // The base directory rules ignore a relative XDG_CONFIG_HOME.
  const std::string config = environment("XDG_CONFIG_HOME");
  if (!config.empty() && config.front() == '/') return {config, "talvenik"};
  const std::string home = environment("HOME");
  if (home.empty()) return {};
  return {home, ".config/talvenik"};
}

// Typed text passes as typed with these encodings, and file names with it.
bool text_is_host_text() {
  return terminal_encoding() == Encoding::cp437 || terminal_encoding() == Encoding::ascii;
}

bool is_folder(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::string drive_c_folder() {
  const DriveCPlace place = drive_c_place();
  if (place.existing.empty() || place.below.empty()) return place.existing;
  return place.existing + "/" + place.below;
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
  const DriveCPlace place = drive_c_place();
  // A home that is not there is not made (HOME=/nonexistent, as for a
  // system account): the save goes to the current folder instead.
  if (place.existing.empty() || !is_folder(place.existing)) return false;
  std::string folder = place.existing;
  for (std::size_t from = 0; from < place.below.size();) {
    const std::size_t slash = std::min(place.below.find('/', from), place.below.size());
    folder += "/" + place.below.substr(from, slash - from);
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    from = slash + 1;
  }
  return is_folder(folder);
}

std::string host_text(std::string_view cp437) {
  if (text_is_host_text()) return std::string(cp437);
  std::string host;
  append_utf8(host, cp437);
  return host;
}

std::string text_from_host(std::string_view host, Lacking& first_lacking) {
  first_lacking = {};
  if (text_is_host_text()) return std::string(host);
  return typed_to_cp437(host, first_lacking);
}

}  // namespace talvenik
