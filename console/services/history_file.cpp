#include "console/services/history_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "console/output/read_some.hpp"
#include "console/output/sys.hpp"
#include "console/services/replacement.hpp"

namespace talvenik {

namespace {

// Far more than a history of a few hundred answers of each kind takes: a
// larger file is no history of ours.
constexpr off_t largest_file = 4 << 20;

enum class Read { done, missing, failed };

Read read_whole(const std::string& path, std::string& text) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return errno == ENOENT ? Read::missing : Read::failed;
  struct stat info {};
  Read result = Read::failed;
  const bool stated = fstat(fd, &info) == 0;  // else errno says why
  if (stated && !S_ISREG(info.st_mode)) {
    errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
  } else if (stated && info.st_size > largest_file) {
    errno = EFBIG;
  } else if (stated) {
    text.resize(static_cast<std::size_t>(info.st_size));
    std::size_t got = 0;
    ssize_t part = 1;
    while (got < text.size() && (part = read_some(fd, text.data() + got, text.size() - got)) > 0)
      got += static_cast<std::size_t>(part);
    text.resize(got);
    if (part >= 0) result = Read::done;
  }
  const int error = errno;
  close(fd);
  errno = error;
  return result;
}

// In the per-user folder, as the colour file is: a link of the user's own
// is saved through to its target.
bool write_replacing(const std::string& path, std::string_view text) {
  Replacement replacement;
  const int fd = start_replacement(path, true, replacement);
  if (fd < 0) return false;
  if (!write_all(fd, text)) {
    const int error = errno;
    finish_replacement(replacement, fd, false);
    errno = error;
    return false;
  }
  return finish_replacement(replacement, fd, true) == 0;
}

}  // namespace

bool read_history_file(const std::string& path, AnswerHistory& history) {
  std::string text;
  const Read read = read_whole(path, text);
  if (read == Read::done) history.add_from_file(text);
  return read != Read::failed;
}

bool add_to_history_file(const std::string& path, AnswerKind kind, std::string_view answer,
                         std::size_t length) {
  AnswerHistory kept(length);
  if (!read_history_file(path, kept)) return false;
  kept.add(kind, answer);
  return write_replacing(path, kept.to_file());
}

}  // namespace talvenik
