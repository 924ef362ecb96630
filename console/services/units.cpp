// Files reached through unit numbers. Every write goes to the file at once,
// so nothing waits in a buffer when the program ends or is killed.
#include "talvenik/units.hpp"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "console/output/control_bytes.hpp"
#include "console/output/parse_int.hpp"
#include "console/output/read_some.hpp"
#include "console/output/sys.hpp"
#include "console/services/host_names.hpp"
#include "console/services/replacement.hpp"
#include "console/services/scratch_file.hpp"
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
  int error = 0;  // errno of a failed system call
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
  const int error = errno;
  return {1, what + ": " + std::strerror(error), error};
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

// Appending after a last line without a line end must not join the two.
bool ends_open(const Unit& u, off_t size) {
  char last = '\n';
  return size > 0 && seek(u, size - 1) && read_some(u.fd, &last, 1) == 1 && last != '\n';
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
  u.shown = unit_text(unit) + " (" +
            printable_host_text(u.path.empty() ? host_text(given) : u.path) + ")";
  if (u.path.empty()) return fail("cannot open " + u.shown + ": no such drive");

  if (kind == OpenKind::replacement) {
    const bool own_folder = names_drive_c(given);
    if (own_folder) make_drive_c_folder();
    u.fd = start_replacement(u.path, own_folder, u.replacement);
    if (u.fd < 0) return fail_errno("cannot open " + u.shown);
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
    ScratchPlace place{};
    u.fd = open_scratch(place);
    if (u.fd < 0) return fail_errno("cannot open " + u.shown);
    u.scratch = place;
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

Outcome write_next(Unit& u, std::string_view text) {
  if (!u.direct) return write_line(u, text);
  const off_t size = lseek(u.fd, 0, SEEK_END);
  if (size < 0) return fail_errno("cannot write " + u.shown);
  const off_t records = (size + u.record_length - 1) / u.record_length;
  return write_record_at(u, records * u.record_length, text);
}

// A scratch file whose place has no more room moves to the next place that
// has, and the write is made again there: a failed write leaves the file as
// it was, so the copy holds what the unit had written.
template <typename Write>
Outcome with_room(Unit& u, Write write) {
  for (;;) {
    Outcome outcome = write(u);
    if (outcome.status <= 0 || !u.scratch || !is_out_of_room(outcome.error) ||
        !move_scratch(u.fd, *u.scratch))
      return outcome;
    u.ahead.clear();
  }
}

Outcome write_next(int unit, std::string_view text) {
  const Found found = connected(unit, "write");
  if (!found.unit) return found.failure;
  return with_room(*found.unit, [&](Unit& u) { return write_next(u, text); });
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
  return with_room(
             *found.unit,
             [&](Unit& u) { return write_record_at(u, record_offset(u, record_number), text); })
      .status;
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
  Unit u = std::move(found->second);
  units.erase(found);
  if (u.replacement.folder >= 0) return finish_replacement(u.replacement, u.fd, keep);
  int status = 0;
  if (close(u.fd) != 0) status = 1;
  if (!keep && !u.path.empty() && unlink(u.path.c_str()) != 0) status = 1;
  return status;
}

bool unit_is_connected(int unit) {
  return services_state().units.contains(unit);
}

}  // namespace talvenik
