// Files reached through unit numbers. Every write goes to the file at once,
// so nothing waits in a buffer when the program ends or is killed.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "console/fixed_text.hpp"
#include "console/host_names.hpp"
#include "console/services.hpp"
#include "console/sys.hpp"

namespace talvenik {

namespace {

// The message in unit_open spells this limit out as 65530, so the two must change together.
constexpr int max_record_length = 65530;
constexpr std::size_t read_ahead = 4096;
// Both are negative, so they cannot be mistaken for a byte, which next_byte_of returns as 0 to
// 255.
constexpr int end_of_file = -1;
constexpr int read_failed = -2;

struct Unit {
  int fd = -1;
  std::string path;   // host path; empty for a scratch file
  std::string shown;  // how messages name it
  Access access = Access::sequential;
  int record_length = 0;
  off_t position = 0;       // where the next read or write starts
  bool line_open = false;   // the bytes before `position` end without a line end
  std::vector<char> ahead;  // bytes read ahead, from `ahead_at` on
  off_t ahead_at = 0;
};

struct OpenRule {
  OpenKind kind;
  int flags;
  bool creates;
};

constexpr OpenRule open_rules[] = {
    {OpenKind::existing, O_RDWR, false},
    {OpenKind::new_file, O_RDWR | O_CREAT | O_EXCL, true},
    {OpenKind::either, O_RDWR | O_CREAT, true},
};

std::map<int, Unit> units;
// A success does not clear it, so it is meaningful only right after a nonzero status.
std::string failure;  // what the last failed operation met, for the _or_stop forms

// Gives the status 1, so a caller can record the message and return in one statement; at_end gives
// -1 to set end of file apart.
int fail(std::string what) {
  failure = std::move(what);
  return 1;
}

int fail_errno(const std::string& what) {
  return fail(what + ": " + std::strerror(errno));
}

int at_end(const Unit& u) {
  failure = "end of file on " + u.shown;
  return -1;
}

std::string unit_text(int unit) {
  return "unit " + std::to_string(unit);
}

// The pointer leads into the map, whose nodes stay put when other units come and go; it is valid
// until this unit is closed or reopened.
Unit* connected(int unit, std::string_view doing) {
  auto found = units.find(unit);
  if (found != units.end()) return &found->second;
  fail("cannot " + std::string(doing) + " " + unit_text(unit) + ": it is not connected");
  return nullptr;
}

// Cuts blanks and NUL bytes off the end only; a name of nothing else comes back empty. The length
// 2 is given because a plain literal would be taken to end at its NUL.
std::string_view trimmed(std::string_view name) {
  const std::size_t end = name.find_last_not_of(std::string_view(" \0", 2));
  return name.substr(0, end == std::string_view::npos ? 0 : end + 1);
}

bool seek(const Unit& u, off_t at) {
  return lseek(u.fd, at, SEEK_SET) == at;
}

int open_scratch() {
  const char* tmpdir = std::getenv("TMPDIR");
  const std::string folder = tmpdir && *tmpdir ? tmpdir : "/tmp";
  // With O_TMPFILE, O_EXCL means the file can never be given a name later.
  int fd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  // Not every file system has nameless files: a named one, unlinked at once.
  std::string pattern = folder + "/talvenik-XXXXXX";
  fd = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd >= 0) unlink(pattern.c_str());
  return fd;
}

// Appending after a last line without a line end must not join the two.
bool ends_open(const Unit& u, off_t size) {
  char last = '\n';
  return size > 0 && seek(u, size - 1) && read_some(u.fd, &last, 1) == 1 && last != '\n';
}

int open_named(int unit, std::string_view name, OpenKind kind, Unit& u) {
  std::string given(trimmed(name));
  if (given.empty()) {
    const int status = file_name_for_blank(unit, given);
    if (status < 0) failure = "cannot open " + unit_text(unit) + ": end of input at the file name";
    if (status > 0) failure = "cannot open " + unit_text(unit) + ": cannot read the file name";
    if (status != 0) return status;
    given.erase(trimmed(given).size());
  }
  if (given.find('\0') != std::string::npos)
    return fail("cannot open " + unit_text(unit) + ": the file name holds a NUL byte");
  u.path = host_path(given);
  u.shown = unit_text(unit) + " (" + (u.path.empty() ? host_text(given) : u.path) + ")";
  if (u.path.empty()) return fail("cannot open " + u.shown + ": no such drive");

  // The search has no end check, so a kind needs a row in the table; scratch has none and is
  // handled in unit_open instead.
  const OpenRule* rule = open_rules;
  while (rule->kind != kind) ++rule;
  if (rule->creates && names_drive_c(given)) make_drive_c_folder();
  u.fd = open(u.path.c_str(), rule->flags | O_CLOEXEC, 0666);
  // A file that may only be read still opens as existing; writes then fail.
  if (u.fd < 0 && kind == OpenKind::existing && (errno == EACCES || errno == EROFS))
    u.fd = open(u.path.c_str(), O_RDONLY | O_CLOEXEC);
  if (u.fd < 0) return fail_errno("cannot open " + u.shown);
  return 0;
}

// The next byte at the unit's position, through the read-ahead buffer.
int next_byte_of(Unit& u) {
  // Index of the wanted byte in the buffer: position 5000 with `ahead_at` 4096 gives 904. Position
  // 8192 lies past a full buffer from 4096, and position 0 after a rewind gives -4096; both cause
  // a refill from `position`.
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

// Reads up to a line feed, dropping a CR right before it, and pads `text` with blanks. A CR is
// held back until the next byte is known: "A\r\n" gives "A", while "A\rB\n" keeps its CR.
int read_line(Unit& u, std::span<char> text) {
  std::size_t kept = 0;
  auto keep = [&](char c) {
    // What does not fit is still consumed, so the next read starts on the next line.
    if (kept < text.size()) text[kept++] = c;
  };
  bool any = false;
  bool cr = false;
  for (;;) {
    const int c = next_byte_of(u);
    if (c == read_failed) return fail_errno("cannot read " + u.shown);
    if (c == end_of_file) {
      // End of file is reported only when no byte came first. A last line without a line end is
      // returned as a normal line, and `line_open` makes a following write end it.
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
  }
  std::fill(text.begin() + static_cast<std::ptrdiff_t>(kept), text.end(), ' ');
  return 0;
}

// One record of a direct unit, from byte `at`; a short last record is
// padded with blanks.
int read_record(Unit& u, off_t at, std::span<char> text) {
  std::string record(static_cast<std::size_t>(u.record_length), ' ');
  std::size_t got = 0;
  if (!seek(u, at)) return fail_errno("cannot read " + u.shown);
  while (got < record.size()) {
    const ssize_t part = read_some(u.fd, record.data() + got, record.size() - got);
    if (part < 0) return fail_errno("cannot read " + u.shown);
    if (part == 0) break;
    got += static_cast<std::size_t>(part);
  }
  if (got == 0) return at_end(u);
  assign_text(text, record);
  // Moves by a whole record even after a short one. With length 80 and a file of 100 bytes, the
  // second record has 20 bytes and leaves the position at 160, where the next read meets end of
  // file.
  u.position = at + u.record_length;
  return 0;
}

int check_length(const Unit& u, std::string_view text) {
  if (text.size() <= static_cast<std::size_t>(u.record_length)) return 0;
  return fail("cannot write " + u.shown + ": a record of " + std::to_string(text.size()) +
              " characters is longer than the record length " + std::to_string(u.record_length));
}

int write_record_at(Unit& u, off_t at, std::string_view text) {
  if (check_length(u, text) != 0) return 1;
  std::string record(text);
  record.resize(static_cast<std::size_t>(u.record_length), ' ');
  // The write may change bytes held in the buffer, so a later read must fetch them again.
  u.ahead.clear();
  if (!seek(u, at) || !write_all(u.fd, record)) return fail_errno("cannot write " + u.shown);
  u.position = at + u.record_length;
  return 0;
}

int write_line(Unit& u, std::string_view text) {
  if (check_length(u, text) != 0) return 1;
  // Ends the unfinished line first: after "ab", writing "X" puts "\r\nX\r\n" at position 2.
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
  return 0;
}

// Takes blanks, a sign and digits, up to a blank or the end of the line: "12 abc" gives 12,
// "12abc" and "-" fail. On failure `value` is left as it was.
int parse_number(std::string_view line, std::int32_t& value) {
  std::size_t at = line.find_first_not_of(" \t");
  if (at == std::string_view::npos) return 1;
  const bool negative = line[at] == '-';
  if (line[at] == '-' || line[at] == '+') ++at;
  std::int64_t magnitude = 0;
  const std::size_t first_digit = at;
  for (; at < line.size() && line[at] >= '0' && line[at] <= '9'; ++at) {
    magnitude = magnitude * 10 + (line[at] - '0');
    // Checking at each digit keeps `magnitude` from overflowing on long input. 2147483648 itself
    // passes here because its negative is a valid value; the test against INT32_MAX below refuses
    // it without the minus sign.
    if (magnitude > std::int64_t{1} << 31) return 1;
  }
  if (at == first_digit) return 1;
  if (at < line.size() && line[at] != ' ' && line[at] != '\t') return 1;
  const std::int64_t number = negative ? -magnitude : magnitude;
  if (number > INT32_MAX) return 1;
  value = static_cast<std::int32_t>(number);
  return 0;
}

}  // namespace

int unit_open(int unit, std::string_view name, OpenKind kind, Access access, int record_length) {
  // The old connection goes first, its file kept, so a failed open leaves the unit unconnected.
  unit_close(unit, true);
  Unit u;
  u.shown = (kind == OpenKind::scratch ? "scratch " : "") + unit_text(unit);
  if (record_length < 1 || record_length > max_record_length)
    return fail("cannot open " + u.shown + ": the record length " + std::to_string(record_length) +
                " is outside 1 to 65530");
  u.access = access;
  u.record_length = record_length;
  if (kind == OpenKind::scratch) {
    u.fd = open_scratch();
    if (u.fd < 0) return fail_errno("cannot open " + u.shown);
  } else if (const int status = open_named(unit, name, kind, u); status != 0) {
    return status;
  }
  struct stat info {};
  if (fstat(u.fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(u.fd);
    return fail("cannot open " + u.shown + ": not a regular file");
  }
  if (access == Access::append) {
    // This moves the file offset, which does no harm: reads that fill a buffer and writes seek to
    // their own place first.
    u.line_open = ends_open(u, info.st_size);
    u.position = info.st_size;
  }
  units[unit] = std::move(u);
  return 0;
}

void unit_open_or_stop(int unit, std::string_view name, OpenKind kind, Access access,
                       int record_length) {
  if (unit_open(unit, name, kind, access, record_length) != 0) runtime_error(failure);
}

int unit_read_line(int unit, std::span<char> text) {
  Unit* u = connected(unit, "read");
  if (!u) return 1;
  // A direct unit read without a record number continues after the record last read or written.
  return u->access == Access::direct ? read_record(*u, u->position, text) : read_line(*u, text);
}

void unit_read_line_or_stop(int unit, std::span<char> text) {
  if (unit_read_line(unit, text) != 0) runtime_error(failure);
}

int unit_read_number(int unit, std::int32_t& value) {
  Unit* u = connected(unit, "read");
  if (!u) return 1;
  // A number never needs more than a record's length of the line.
  std::string line(static_cast<std::size_t>(u->record_length), ' ');
  // The line is consumed even if no number is found in it, so a repeated call goes on to the next
  // line.
  if (const int status = unit_read_line(unit, line); status != 0) return status;
  if (parse_number(line, value) != 0) return fail("cannot read a number from " + u->shown);
  return 0;
}

int unit_write_record(int unit, std::string_view text) {
  Unit* u = connected(unit, "write");
  if (!u) return 1;
  if (u->access != Access::direct) return write_line(*u, text);
  const off_t size = lseek(u->fd, 0, SEEK_END);
  if (size < 0) return fail_errno("cannot write " + u->shown);
  // Rounded up, so a short last record counts as one and is not overwritten: 100 bytes at length
  // 80 make 2 records, and the new one starts at 160. The unit's position plays no part.
  const off_t records = (size + u->record_length - 1) / u->record_length;
  return write_record_at(*u, records * u->record_length, text);
}

void unit_write_record_or_stop(int unit, std::string_view text) {
  if (unit_write_record(unit, text) != 0) runtime_error(failure);
}

namespace {

Unit* direct_unit(int unit, int record_number, std::string_view doing) {
  Unit* u = connected(unit, doing);
  if (!u) return nullptr;
  if (u->access != Access::direct) {
    fail("cannot " + std::string(doing) + " a numbered record of " + u->shown +
         ": it is not a direct unit");
    return nullptr;
  }
  if (record_number < 1) {
    fail("cannot " + std::string(doing) + " record " + std::to_string(record_number) + " of " +
         u->shown + ": records count from 1");
    return nullptr;
  }
  return u;
}

off_t record_offset(const Unit& u, int record_number) {
  // Record 1 starts at byte 0, and with length 80 record 3 starts at 160. The cast comes before
  // the multiplication, so a large file's offset does not overflow int.
  return static_cast<off_t>(record_number - 1) * u.record_length;
}

}  // namespace

int unit_read_direct(int unit, int record_number, std::span<char> text) {
  Unit* u = direct_unit(unit, record_number, "read");
  return u ? read_record(*u, record_offset(*u, record_number), text) : 1;
}

int unit_write_direct(int unit, int record_number, std::string_view text) {
  Unit* u = direct_unit(unit, record_number, "write");
  return u ? write_record_at(*u, record_offset(*u, record_number), text) : 1;
}

int rename_file(std::string_view from, std::string_view to) {
  const std::string old_path = host_path(trimmed(from));
  const std::string new_path = host_path(trimmed(to));
  if (old_path.empty() || new_path.empty())
    return fail("cannot rename " + host_text(trimmed(from)) + " to " + host_text(trimmed(to)) +
                ": no such drive");
  if (rename(old_path.c_str(), new_path.c_str()) != 0)
    return fail_errno("cannot rename " + old_path + " to " + new_path);
  return 0;
}

int unit_rewind(int unit) {
  Unit* u = connected(unit, "rewind");
  if (!u) return 1;
  // The buffer can stay, as next_byte_of checks the position against it.
  u->position = 0;
  u->line_open = false;
  return 0;
}

// Closing a unit that is not connected does nothing and is no failure.
int unit_close(int unit, bool keep) {
  auto found = units.find(unit);
  if (found == units.end()) return 0;
  // Taken out of the map before closing, so the unit is free again even if a step below fails.
  const Unit u = std::move(found->second);
  units.erase(found);
  int status = 0;
  if (close(u.fd) != 0) status = fail_errno("cannot close " + u.shown);
  // A scratch file has an empty path and no name left to delete. If close failed too, this message
  // replaces the earlier one.
  if (!keep && !u.path.empty() && unlink(u.path.c_str()) != 0)
    status = fail_errno("cannot delete " + u.shown);
  return status;
}

bool unit_is_connected(int unit) {
  return units.contains(unit);
}

}  // namespace talvenik
