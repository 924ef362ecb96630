// Files reached through unit numbers. Every write goes to the file at once,
// so nothing waits in a buffer when the program ends or is killed.
#include "talvenik/units.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "console/output/parse_int.hpp"
#include "console/output/read_some.hpp"
#include "console/output/sys.hpp"
#include "console/services/host_names.hpp"
#include "console/services/services_state.hpp"
#include "console/services/unit_failure.hpp"
#include "talvenik/arguments.hpp"
#include "talvenik/fixed_text.hpp"
#include "talvenik/stop.hpp"

namespace talvenik {

namespace {

constexpr int max_record_length = 65530;
constexpr std::size_t read_ahead = 4096;
constexpr int end_of_file = -1;
constexpr int read_failed = -2;

using Unit = UnitFile;

// What an operation met: its status, and for a failure the words the
// "_or_stop" forms end the program with.
struct Outcome {
  int status = 0;
  std::string message;
};

struct OpenRule {
  OpenKind kind;
  int flags;
  bool creates;
};

// An existing file opens read-only, and for writing only at its first write.
constexpr OpenRule open_rules[] = {
    {OpenKind::existing, O_RDONLY, false},
    {OpenKind::new_file, O_RDWR | O_CREAT | O_EXCL, true},
    {OpenKind::either, O_RDWR | O_CREAT, true},
};

Outcome fail(std::string what) {
  return {1, std::move(what)};
}

Outcome fail_errno(const std::string& what) {
  return fail(what + ": " + std::strerror(errno));
}

Outcome at_end(const Unit& u) {
  return {-1, "end of file on " + u.shown};
}

std::string unit_text(int unit) {
  return "unit " + std::to_string(unit);
}

// The connected unit, or what says it is not.
struct Found {
  Unit* unit;
  Outcome failure;
};

Found connected(int unit, std::string_view doing) {
  std::map<int, Unit>& units = services_state().units;
  auto found = units.find(unit);
  if (found != units.end()) return {&found->second, {}};
  return {nullptr,
          fail("cannot " + std::string(doing) + " " + unit_text(unit) + ": it is not connected")};
}

std::string_view trimmed(std::string_view name) {
  const std::size_t end = name.find_last_not_of(std::string_view(" \0", 2));
  return name.substr(0, end == std::string_view::npos ? 0 : end + 1);
}

bool seek(const Unit& u, off_t at) {
  return lseek(u.fd, at, SEEK_SET) == at;
}

int scratch_in(const std::string& folder) {
  int fd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  // Not every file system has nameless files: a named one, unlinked at once.
  std::string pattern = folder + "/talvenik-XXXXXX";
  fd = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd >= 0) unlink(pattern.c_str());
  return fd;
}

// $TMPDIR, else /tmp, else memory: a nameless file can be had while memory
// lasts, whatever the folders allow.
int open_scratch() {
  const char* tmpdir = std::getenv("TMPDIR");
  if (tmpdir && *tmpdir)
    if (const int fd = scratch_in(tmpdir); fd >= 0) return fd;
  if (const int fd = scratch_in("/tmp"); fd >= 0) return fd;
  return memfd_create("talvenik-scratch", MFD_CLOEXEC);
}

// Appending after a last line without a line end must not join the two.
bool ends_open(const Unit& u, off_t size) {
  char last = '\n';
  return size > 0 && seek(u, size - 1) && read_some(u.fd, &last, 1) == 1 && last != '\n';
}

// The file a replacement takes the place of. In the user's own folder a link
// whose target is the user's too (a dotfiles setup) is saved through, to the
// target; anywhere else a link is replaced itself, never followed.
std::string replaced_path(const std::string& path, bool own_folder) {
  struct stat link {};
  if (!own_folder || lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode) ||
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
void take_permissions_of(const std::string& replaced, int fd) {
  struct stat old {};
  if (lstat(replaced.c_str(), &old) != 0 || !S_ISREG(old.st_mode)) return;
  mode_t mode = old.st_mode & 0777;
  if (fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) mode &= ~static_cast<mode_t>(070);
  fchmod(fd, mode);
}

// The temporary name mkstemp makes beside `replaced`: six letters or digits.
bool is_temporary_of(std::string_view name, std::string_view base) {
  constexpr std::size_t suffix = 6;
  if (name.size() != base.size() + 1 + suffix || !name.starts_with(base) ||
      name[base.size()] != '.')
    return false;
  return std::all_of(name.end() - suffix, name.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  });
}

// A save killed outright (kill -9) leaves its temporary: the next one takes
// away those of the same user that have not changed for a minute. A younger
// one may be another save's, still being written.
void sweep_stale_temporaries(const std::string& replaced) {
  constexpr time_t stale_seconds = 60;
  const std::size_t slash = replaced.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : replaced.substr(0, slash + 1);
  const std::string base = replaced.substr(slash == std::string::npos ? 0 : slash + 1);
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  const time_t now = time(nullptr);
  while (const dirent* entry = readdir(dir)) {
    if (!is_temporary_of(entry->d_name, base)) continue;
    struct stat info {};
    if (fstatat(dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(info.st_mode) && info.st_uid == geteuid() && now - info.st_mtime > stale_seconds)
      unlinkat(dirfd(dir), entry->d_name, 0);
  }
  closedir(dir);
}

// The temporaries of the replacements not yet closed, for the way out: fixed
// places, no allocation. A path that fits no place is left to the next
// save's sweep.
struct PendingTemporary {
  volatile std::sig_atomic_t used = 0;
  std::array<char, PATH_MAX> path{};
};
std::array<PendingTemporary, 4> pending_temporaries;

void remove_pending_temporaries() {
  for (PendingTemporary& pending : pending_temporaries)
    if (pending.used) {
      unlink(pending.path.data());
      pending.used = 0;
    }
}

// An exit before the save's close, or an ending signal during the save,
// takes the temporary away on the way out.
void remove_on_the_way_out(const std::string& temporary) {
  static bool on_the_way_out = false;
  if (!on_the_way_out) {
    on_the_way_out = true;
    add_way_out(remove_pending_temporaries);
  }
  if (temporary.size() >= PATH_MAX) return;
  for (PendingTemporary& pending : pending_temporaries)
    if (!pending.used) {
      temporary.copy(pending.path.data(), temporary.size());
      pending.path[temporary.size()] = '\0';
      pending.used = 1;
      return;
    }
}

void forget_pending_temporary(const std::string& temporary) {
  for (PendingTemporary& pending : pending_temporaries)
    if (pending.used && temporary == pending.path.data()) pending.used = 0;
}

Outcome open_named(int unit, std::string_view name, OpenKind kind, Unit& u) {
  std::string given(trimmed(name));
  if (given.empty()) {
    const NameAnswer answer = file_name_for_blank(unit);
    if (answer.status < 0)
      return {answer.status, "cannot open " + unit_text(unit) + ": end of input at the file name"};
    if (answer.status > 0)
      return {answer.status, "cannot open " + unit_text(unit) + ": cannot read the file name"};
    given = trimmed(answer.name);
  }
  if (given.find('\0') != std::string::npos)
    return fail("cannot open " + unit_text(unit) + ": the file name holds a NUL byte");
  u.path = host_path(given);
  u.shown = unit_text(unit) + " (" + showable(u.path.empty() ? host_text(given) : u.path) + ")";
  if (u.path.empty()) return fail("cannot open " + u.shown + ": no such drive");

  if (kind == OpenKind::replacement) {
    const bool own_folder = names_drive_c(given);
    if (own_folder) make_drive_c_folder();
    u.replaces = replaced_path(u.path, own_folder);
    sweep_stale_temporaries(u.replaces);
    u.path = u.replaces + ".XXXXXX";
    // mkstemp's O_EXCL: a name planted beside the file is never written through.
    u.fd = mkostemp(u.path.data(), O_CLOEXEC);
    if (u.fd < 0) return fail_errno("cannot open " + u.shown);
    take_permissions_of(u.replaces, u.fd);
    remove_on_the_way_out(u.path);
    return {};
  }
  const OpenRule* rule = open_rules;
  while (rule->kind != kind) ++rule;
  if (rule->creates && names_drive_c(given)) make_drive_c_folder();
  // Never waits: a FIFO or device opened without its peer would hang here.
  // Only regular files stay open (see open_unit), and to them it means nothing.
  u.fd = open(u.path.c_str(), rule->flags | O_CLOEXEC | O_NONBLOCK, 0666);
  if (u.fd < 0) return fail_errno("cannot open " + u.shown);
  u.writable = kind != OpenKind::existing;
  return {};
}

// The first write to a file opened read-only opens it again for writing: the
// same file, not one that has taken its name since.
bool make_writable(Unit& u) {
  if (u.writable) return true;
  const int fd = open(u.path.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat was {
  }, now{};
  if (fstat(u.fd, &was) != 0 || fstat(fd, &now) != 0 || was.st_dev != now.st_dev ||
      was.st_ino != now.st_ino) {
    close(fd);
    errno = ENOENT;
    return false;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  close(u.fd);
  u.fd = fd;
  u.writable = true;
  return true;
}

// The next byte at the unit's position, through the read-ahead buffer.
int next_byte_of(Unit& u) {
  off_t in = u.position - u.ahead_at;
  if (in < 0 || in >= static_cast<off_t>(u.ahead.size())) {
    u.ahead.resize(read_ahead);
    if (!seek(u, u.position)) return read_failed;
    const ssize_t got = read_some(u.fd, u.ahead.data(), read_ahead);
    u.ahead.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    u.ahead_at = u.position;
    if (got < 0) return read_failed;
    if (got == 0) return end_of_file;
    in = 0;
  }
  ++u.position;
  return static_cast<unsigned char>(u.ahead[static_cast<std::size_t>(in)]);
}

// A line longer than the record length is not read on (a file of one huge
// line would take minutes): the read fails, and the next one meets the same
// line again rather than its rest as further lines.
Outcome read_line(Unit& u, std::span<char> text) {
  const off_t line_start = u.position;
  std::size_t kept = 0;
  std::size_t length = 0;
  auto keep = [&](char c) {
    if (kept < text.size()) text[kept++] = c;
    ++length;
  };
  bool any = false;
  bool cr = false;
  for (;;) {
    const int c = next_byte_of(u);
    if (c == read_failed) return fail_errno("cannot read " + u.shown);
    if (c == end_of_file) {
      if (!any) return at_end(u);
      u.line_open = true;
      break;
    }
    any = true;
    u.line_open = false;
    if (c == '\n') break;
    if (cr) keep('\r');
    cr = c == '\r';
    if (!cr) keep(static_cast<char>(c));
    if (length > static_cast<std::size_t>(u.record_length)) {
      u.position = line_start;
      return fail("cannot read " + u.shown + ": a line is longer than the record length " +
                  std::to_string(u.record_length));
    }
  }
  std::fill(text.begin() + static_cast<std::ptrdiff_t>(kept), text.end(), ' ');
  return {};
}

// Reads from byte `at` until `into` is full or the file ends: the number of
// bytes read, or -1.
ssize_t read_at(const Unit& u, off_t at, std::span<char> into) {
  if (!seek(u, at)) return -1;
  std::size_t got = 0;
  while (got < into.size()) {
    const ssize_t part = read_some(u.fd, into.data() + got, into.size() - got);
    if (part < 0) return -1;
    if (part == 0) break;
    got += static_cast<std::size_t>(part);
  }
  return static_cast<ssize_t>(got);
}

// One record of a direct unit, from byte `at`; a short last record is
// padded with blanks.
Outcome read_record(Unit& u, off_t at, std::span<char> text) {
  std::string record(static_cast<std::size_t>(u.record_length), ' ');
  const ssize_t got = read_at(u, at, record);
  if (got < 0) return fail_errno("cannot read " + u.shown);
  if (got == 0) return at_end(u);
  assign_text(text, record);
  u.position = at + u.record_length;
  return {};
}

Outcome check_length(const Unit& u, std::string_view text) {
  if (text.size() <= static_cast<std::size_t>(u.record_length)) return {};
  return fail("cannot write " + u.shown + ": a record of " + std::to_string(text.size()) +
              " characters is longer than the record length " + std::to_string(u.record_length));
}

// What a failed write added after the old end goes first; the old bytes then
// go back over space the file already had.
void put_back(const Unit& u, off_t at, std::string_view old, off_t old_size) {
  struct stat info {};
  if (fstat(u.fd, &info) == 0 && info.st_size > old_size && ftruncate(u.fd, old_size) != 0) return;
  if (!old.empty() && seek(u, at)) write_all(u.fd, old);
}

Outcome write_record_at(Unit& u, off_t at, std::string_view text) {
  if (Outcome too_long = check_length(u, text); too_long.status != 0) return too_long;
  if (!make_writable(u)) return fail_errno("cannot write " + u.shown);
  std::string record(text);
  record.resize(static_cast<std::size_t>(u.record_length), ' ');
  u.ahead.clear();
  // What the record's place holds now, put back when the write fails part
  // way (a full disk): a record is written whole or not at all.
  struct stat info {};
  std::string old(record.size(), ' ');
  const ssize_t kept = fstat(u.fd, &info) == 0 ? read_at(u, at, old) : -1;
  if (kept < 0) return fail_errno("cannot write " + u.shown);
  if (!seek(u, at) || !write_all(u.fd, record)) {
    const int error = errno;
    put_back(u, at, std::string_view(old).substr(0, static_cast<std::size_t>(kept)), info.st_size);
    errno = error;
    return fail_errno("cannot write " + u.shown);
  }
  u.position = at + u.record_length;
  return {};
}

Outcome write_line(Unit& u, std::string_view text) {
  if (Outcome too_long = check_length(u, text); too_long.status != 0) return too_long;
  if (!make_writable(u)) return fail_errno("cannot write " + u.shown);
  std::string bytes = u.line_open ? "\r\n" : "";
  bytes += text;
  bytes += "\r\n";
  u.ahead.clear();
  if (!seek(u, u.position) || !write_all(u.fd, bytes)) {
    const int error = errno;
    if (ftruncate(u.fd, u.position) == 0) u.line_open = false;  // no half record stays
    errno = error;
    return fail_errno("cannot write " + u.shown);
  }
  u.position += static_cast<off_t>(bytes.size());
  u.line_open = false;
  // The record written is the last one: no stale lines of an older file stay.
  struct stat info {};
  if (fstat(u.fd, &info) != 0 || (info.st_size > u.position && ftruncate(u.fd, u.position) != 0))
    return fail_errno("cannot write " + u.shown);
  return {};
}

// The public forms below give the status only, or end the program with the
// outcome's message.
Outcome open_unit(int unit, std::string_view name, OpenKind kind, Access access,
                  int record_length) {
  unit_close(unit, true);
  Unit u;
  u.shown = (kind == OpenKind::scratch ? "scratch " : "") + unit_text(unit);
  if (record_length < 1 || record_length > max_record_length)
    return fail("cannot open " + u.shown + ": the record length " + std::to_string(record_length) +
                " is outside 1 to 65530");
  u.direct = access == Access::direct;
  u.record_length = record_length;
  if (kind == OpenKind::scratch) {
    u.fd = open_scratch();
    if (u.fd < 0) return fail_errno("cannot open " + u.shown);
  } else if (Outcome opened = open_named(unit, name, kind, u); opened.status != 0) {
    return opened;
  }
  struct stat info {};
  if (fstat(u.fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(u.fd);
    return fail("cannot open " + u.shown + ": not a regular file");
  }
  fcntl(u.fd, F_SETFL, fcntl(u.fd, F_GETFL) & ~O_NONBLOCK);
  if (access == Access::append) {
    u.line_open = ends_open(u, info.st_size);
    u.position = info.st_size;
  }
  services_state().units[unit] = std::move(u);
  return {};
}

Outcome read_next(int unit, std::span<char> text) {
  const Found found = connected(unit, "read");
  if (!found.unit) return found.failure;
  Unit& u = *found.unit;
  return u.direct ? read_record(u, u.position, text) : read_line(u, text);
}

Outcome write_next(int unit, std::string_view text) {
  const Found found = connected(unit, "write");
  if (!found.unit) return found.failure;
  Unit& u = *found.unit;
  if (!u.direct) return write_line(u, text);
  const off_t size = lseek(u.fd, 0, SEEK_END);
  if (size < 0) return fail_errno("cannot write " + u.shown);
  const off_t records = (size + u.record_length - 1) / u.record_length;
  return write_record_at(u, records * u.record_length, text);
}

void or_stop(const Outcome& outcome) {
  if (outcome.status != 0) stop_with_error(outcome.message);
}

Found direct_unit(int unit, int record_number, std::string_view doing) {
  const Found found = connected(unit, doing);
  if (!found.unit) return found;
  if (!found.unit->direct)
    return {nullptr, fail("cannot " + std::string(doing) + " a numbered record of " +
                          found.unit->shown + ": it is not a direct unit")};
  if (record_number < 1)
    return {nullptr,
            fail("cannot " + std::string(doing) + " record " + std::to_string(record_number) +
                 " of " + found.unit->shown + ": records count from 1")};
  return found;
}

// A replacement takes its file's place only when all of it is on the disk;
// else it goes and the file stays as it was.
int finish_replacement(const Unit& u, bool keep) {
  const bool synced = keep && fsync(u.fd) == 0;
  const bool closed = close(u.fd) == 0;
  const bool renamed = synced && closed && rename(u.path.c_str(), u.replaces.c_str()) == 0;
  const bool removed = renamed || unlink(u.path.c_str()) == 0;
  forget_pending_temporary(u.path);
  if (renamed) return 0;
  return !keep && closed && removed ? 0 : 1;
}

off_t record_offset(const Unit& u, int record_number) {
  return static_cast<off_t>(record_number - 1) * u.record_length;
}

// A number at the start of a line: blanks or tabs before it, and after it
// the end or a blank; what follows that is not read.
constexpr IntRules line_number{.min = INT32_MIN,
                               .max = INT32_MAX,
                               .blanks = " \t",
                               .plus_sign = true,
                               .rest_after_blank = true};

}  // namespace

ServicesState& services_state() {
  static ServicesState state;
  return state;
}

int unit_open(int unit, std::string_view name, OpenKind kind, Access access, int record_length) {
  return open_unit(unit, name, kind, access, record_length).status;
}

void unit_open_or_stop(int unit, std::string_view name, OpenKind kind, Access access,
                       int record_length) {
  or_stop(open_unit(unit, name, kind, access, record_length));
}

int unit_read_line(int unit, std::span<char> text) {
  const Outcome outcome = read_next(unit, text);
  if (outcome.status > 0) {
    // The message's last part, after the unit and its name, is the reason.
    const std::size_t colon = outcome.message.rfind(": ");
    services_state().last_read_failure =
        colon == std::string::npos ? outcome.message : outcome.message.substr(colon + 2);
  }
  return outcome.status;
}

std::string unit_read_failure() {
  return services_state().last_read_failure;
}

void unit_read_line_or_stop(int unit, std::span<char> text) {
  or_stop(read_next(unit, text));
}

int unit_read_line_or_stop_on_failure(int unit, std::span<char> text) {
  const Outcome outcome = read_next(unit, text);
  if (outcome.status > 0) or_stop(outcome);
  return outcome.status;
}

int unit_read_number(int unit, std::int32_t& value) {
  const Found found = connected(unit, "read");
  if (!found.unit) return found.failure.status;
  // A number never needs more than a record's length of the line.
  std::string line(static_cast<std::size_t>(found.unit->record_length), ' ');
  if (const int status = unit_read_line(unit, line); status != 0) return status;
  const std::optional<std::int64_t> number = parse_int(line, line_number);
  if (!number) return 1;
  value = static_cast<std::int32_t>(*number);
  return 0;
}

int unit_write_record(int unit, std::string_view text) {
  return write_next(unit, text).status;
}

void unit_write_record_or_stop(int unit, std::string_view text) {
  or_stop(write_next(unit, text));
}

int unit_read_direct(int unit, int record_number, std::span<char> text) {
  const Found found = direct_unit(unit, record_number, "read");
  if (!found.unit) return found.failure.status;
  return read_record(*found.unit, record_offset(*found.unit, record_number), text).status;
}

int unit_write_direct(int unit, int record_number, std::string_view text) {
  const Found found = direct_unit(unit, record_number, "write");
  if (!found.unit) return found.failure.status;
  return write_record_at(*found.unit, record_offset(*found.unit, record_number), text).status;
}

int unit_rewind(int unit) {
  const Found found = connected(unit, "rewind");
  if (!found.unit) return found.failure.status;
  found.unit->position = 0;
  found.unit->line_open = false;
  return 0;
}

// Closing a unit that is not connected does nothing and is no failure.
int unit_close(int unit, bool keep) {
  std::map<int, Unit>& units = services_state().units;
  auto found = units.find(unit);
  if (found == units.end()) return 0;
  const Unit u = std::move(found->second);
  units.erase(found);
  if (!u.replaces.empty()) return finish_replacement(u, keep);
  int status = 0;
  if (close(u.fd) != 0) status = 1;
  if (!keep && !u.path.empty() && unlink(u.path.c_str()) != 0) status = 1;
  return status;
}

bool unit_is_connected(int unit) {
  return services_state().units.contains(unit);
}

}  // namespace talvenik
