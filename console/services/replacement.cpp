#include "console/services/replacement.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <string_view>

#include "console/output/sys.hpp"

namespace talvenik {

namespace {

// A temporary is "." + the file's name + marker + six random letters or
// digits: hidden, and a name no user gives a file of their own, so that the
// sweep can never take one. Older versions named theirs the file's name, "."
// and six characters, which is also how people name backups ("QRB.INI.201224"):
// those are left alone, as the user's files they may be.
constexpr std::string_view marker = ".talvenik-save-";
constexpr std::size_t random_length = 6;
constexpr std::string_view random_letters =
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// The part of the file's name a temporary's name takes: all of it, unless
// the whole would be longer than a name may be.
std::string_view name_part(std::string_view name) {
  return name.substr(0, NAME_MAX - 1 - marker.size() - random_length);
}

bool is_temporary_of(std::string_view entry, std::string_view name) {
  const std::string_view part = name_part(name);
  if (entry.size() != 1 + part.size() + marker.size() + random_length || entry[0] != '.' ||
      entry.substr(1, part.size()) != part ||
      entry.substr(1 + part.size(), marker.size()) != marker)
    return false;
  return std::all_of(entry.end() - random_length, entry.end(),
                     [](char c) { return random_letters.find(c) != std::string_view::npos; });
}

// The random letters only keep saves from meeting; O_EXCL keeps any name
// safe, so bytes getrandom could not give stay zero.
std::string temporary_name_for(std::string_view name) {
  std::array<unsigned char, random_length> bytes{};
  if (getrandom(bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) bytes = {};
  std::string temporary = "." + std::string(name_part(name)) + std::string(marker);
  for (unsigned char byte : bytes) temporary += random_letters[byte % random_letters.size()];
  return temporary;
}

// A save killed outright (kill -9) leaves its temporary: the next one takes
// away those of the same user that have not changed for a minute. A younger
// one may be another save's, still being written.
void sweep_stale_temporaries(int folder, std::string_view name) {
  constexpr time_t stale_seconds = 60;
  const int listed = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listed < 0) return;
  DIR* dir = fdopendir(listed);
  if (!dir) {
    close(listed);
    return;
  }
  const time_t now = time(nullptr);
  while (const dirent* entry = readdir(dir)) {
    if (!is_temporary_of(entry->d_name, name)) continue;
    struct stat info {};
    if (fstatat(folder, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
        info.st_uid == geteuid() && now - info.st_mtime > stale_seconds)
      unlinkat(folder, entry->d_name, 0);
  }
  closedir(dir);
}

// The file a replacement takes the place of, as a host path. Only a link
// whose target is the user's too is followed, when asked.
std::string replaced_path(const std::string& path, bool follow_own_link) {
  struct stat link {};
  if (!follow_own_link || lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode) ||
      link.st_uid != geteuid())
    return path;
  char* resolved = realpath(path.c_str(), nullptr);
  if (!resolved) return path;
  std::string target(resolved);
  std::free(resolved);
  struct stat info {};
  if (stat(target.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid())
    return path;
  return target;
}

// The new file gets the old one's permissions and group. Where the group
// cannot be kept, its permissions are not given to another.
void take_permissions_of(const Replacement& replacement, int fd) {
  struct stat old {};
  if (fstatat(replacement.folder, replacement.name.c_str(), &old, AT_SYMLINK_NOFOLLOW) != 0 ||
      !S_ISREG(old.st_mode))
    return;
  mode_t mode = old.st_mode & 0777;
  if (fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) mode &= ~static_cast<mode_t>(070);
  fchmod(fd, mode);
}

// The temporaries of the replacements not yet finished, for the way out:
// fixed places, no allocation. A fifth at once is left to the next sweep.
struct PendingTemporary {
  volatile std::sig_atomic_t used = 0;
  int folder = -1;
  std::array<char, NAME_MAX + 1> name{};
};
std::array<PendingTemporary, 4> pending_temporaries;

void remove_pending_temporaries() {
  for (PendingTemporary& pending : pending_temporaries)
    if (pending.used) {
      unlinkat(pending.folder, pending.name.data(), 0);
      pending.used = 0;
    }
}

// An exit before the replacement is finished, or an ending signal during
// it, takes the temporary away on the way out.
void remove_on_the_way_out(const Replacement& replacement) {
  static bool on_the_way_out = false;
  if (!on_the_way_out) {
    on_the_way_out = true;
    add_way_out(remove_pending_temporaries);
  }
  for (PendingTemporary& pending : pending_temporaries)
    if (!pending.used) {
      pending.folder = replacement.folder;
      replacement.temporary.copy(pending.name.data(), NAME_MAX);
      pending.name[std::min<std::size_t>(replacement.temporary.size(), NAME_MAX)] = '\0';
      pending.used = 1;
      return;
    }
}

void forget_pending_temporary(const Replacement& replacement) {
  for (PendingTemporary& pending : pending_temporaries)
    if (pending.used && pending.folder == replacement.folder &&
        replacement.temporary == pending.name.data())
      pending.used = 0;
}

}  // namespace

int start_replacement(const std::string& path, bool follow_own_link, Replacement& replacement) {
  const std::string replaced = replaced_path(path, follow_own_link);
  const std::size_t slash = replaced.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : replaced.substr(0, slash + 1);
  const std::string name = replaced.substr(slash == std::string::npos ? 0 : slash + 1);
  if (name.empty()) {
    errno = EISDIR;
    return -1;
  }
  const int folder_fd = open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (folder_fd < 0) return -1;
  Replacement made{folder_fd, name, {}};
  sweep_stale_temporaries(folder_fd, name);
  // O_EXCL: a name planted beside the file is never written through.
  constexpr int tries = 100;
  int fd = -1;
  for (int i = 0; i < tries && fd < 0; ++i) {
    made.temporary = temporary_name_for(name);
    fd = openat(folder_fd, made.temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    const int error = errno;
    close(folder_fd);
    errno = error;
    return -1;
  }
  take_permissions_of(made, fd);
  remove_on_the_way_out(made);
  replacement = std::move(made);
  return fd;
}

int finish_replacement(Replacement& replacement, int fd, bool keep) {
  const bool synced = keep && fsync(fd) == 0;
  const bool closed = close(fd) == 0;
  const int folder = replacement.folder;
  const char* temporary = replacement.temporary.c_str();
  const bool renamed =
      synced && closed && renameat(folder, temporary, folder, replacement.name.c_str()) == 0;
  const bool removed = renamed || unlinkat(folder, temporary, 0) == 0;
  forget_pending_temporary(replacement);
  close(folder);
  replacement = {};
  if (renamed) return 0;
  return !keep && closed && removed ? 0 : 1;
}

}  // namespace talvenik
