#include "talvenik/config_folder.hpp"

#include <sys/stat.h>

namespace talvenik {

namespace {

// Chosen by the program for the rest of the run.
std::string chosen_folder;

}  // namespace

bool config_folder_use(std::string_view folder) {
  const std::string path(folder);
  struct stat info {};
  if (!path.empty() && (path.find('\0') != std::string::npos || stat(path.c_str(), &info) != 0 ||
                        !S_ISDIR(info.st_mode)))
    return false;
  chosen_folder = path;
  return true;
}

std::string config_folder_in_use() {
  return chosen_folder;
}

}  // namespace talvenik
