#include "console/services/name_completion.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "console/output/cp437.hpp"
#include "console/services/edited_line.hpp"

namespace talvenik {

namespace {

constexpr std::string_view special_starts = "~?`";

bool openable_name(std::string_view name, bool utf8) {
  for (char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f || c == ' ') return false;
  }
  if (!utf8) return true;
  Lacking lacking;
  typed_to_cp437(name, lacking);
  return lacking.code == 0;
}

std::size_t characters_in(std::string_view text, bool utf8) {
  return characters_of(text, utf8).size();
}

// The columns text takes on the terminal.
std::size_t columns_in(std::string_view text, bool utf8) {
  int columns = 0;
  for (const Character& c : characters_of(text, utf8)) columns += columns_of(c, utf8);
  return static_cast<std::size_t>(columns);
}

// The longest start all the names share, cut back to whole characters.
std::string shared_start(const std::vector<std::string>& names, bool utf8) {
  std::string shared = names.front();
  for (const std::string& name : names) {
    const auto differ = std::mismatch(shared.begin(), shared.end(), name.begin(), name.end());
    shared.erase(differ.first, shared.end());
  }
  const std::string& first = names.front();
  std::size_t size = shared.size();
  while (utf8 && size > 0 && size < first.size() &&
         (static_cast<unsigned char>(first[size]) & 0xc0) == 0x80)
    --size;
  shared.resize(size);
  return shared;
}

}  // namespace

std::vector<FolderEntry> folder_entries(const std::string& folder) {
  std::vector<FolderEntry> entries;
  const std::string path = folder.empty() ? "." : folder;
  DIR* dir = opendir(path.c_str());
  if (!dir) return entries;
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat info {};
    if (fstatat(dirfd(dir), entry->d_name, &info, 0) != 0) continue;
    const bool folder_entry = S_ISDIR(info.st_mode);
    if (!folder_entry && !S_ISREG(info.st_mode)) continue;
    if (faccessat(dirfd(dir), entry->d_name, folder_entry ? X_OK : R_OK, AT_EACCESS) != 0) continue;
    entries.push_back({std::string(name), folder_entry});
  }
  closedir(dir);
  return entries;
}

std::string_view folder_of(std::string_view typed) {
  const std::size_t slash = typed.rfind('/');
  return slash == typed.npos ? std::string_view() : typed.substr(0, slash + 1);
}

Completion complete_name(std::string_view typed, const std::vector<FolderEntry>& entries,
                         std::size_t width, std::size_t used, bool utf8) {
  const std::string_view folder = folder_of(typed);
  const std::string_view start = typed.substr(folder.size());
  const std::size_t room = width > used ? width - used : 0;
  std::vector<std::string> names;
  for (const FolderEntry& entry : entries) {
    const std::string_view name = entry.name;
    if (!name.starts_with(start) || !openable_name(name, utf8)) continue;
    // Dot files only for a typed dot, as in a shell.
    if (name.front() == '.' && !start.starts_with('.')) continue;
    if (folder.empty() && special_starts.find(name.front()) != special_starts.npos) continue;
    const std::string shown = std::string(name) + (entry.folder ? "/" : "");
    if (characters_in(shown.substr(start.size()), utf8) > room) continue;
    names.push_back(shown);
  }
  Completion completion;
  if (names.empty()) return completion;
  std::sort(names.begin(), names.end());
  completion.added = names.size() == 1 ? names.front() : shared_start(names, utf8);
  completion.added.erase(0, start.size());
  completion.choices = std::move(names);
  return completion;
}

std::string choices_in_columns(const std::vector<std::string>& choices, int columns, bool utf8) {
  std::size_t widest = 1;
  for (const std::string& choice : choices) widest = std::max(widest, columns_in(choice, utf8));
  const std::size_t per_row =
      std::max<std::size_t>(1, static_cast<std::size_t>(std::max(columns, 1)) / (widest + 2));
  const std::size_t rows = (choices.size() + per_row - 1) / per_row;
  std::string text;
  for (std::size_t row = 0; row < rows; ++row) {
    // Down the columns, as ls lists them.
    for (std::size_t column = 0; column < per_row; ++column) {
      const std::size_t at = column * rows + row;
      if (at >= choices.size()) break;
      text += choices[at];
      const bool last = column + 1 == per_row || (column + 1) * rows + row >= choices.size();
      if (!last) text += std::string(widest + 2 - columns_in(choices[at], utf8), ' ');
    }
    text += "\r\n";
  }
  return text;
}

}  // namespace talvenik
