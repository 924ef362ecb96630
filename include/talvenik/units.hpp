// Files reached through unit numbers. Status convention: 0 success, negative
// at end of file (or end of keyboard input), positive for any other failure.
//
// Every "_or_stop" operation ends the program on failure through
// stop_with_error: one line on stderr naming the program and what failed, exit
// status 1.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace talvenik {

// replacement: a fresh hidden file made for this open alone beside `name`
// (".NAME.talvenik-save-" and six letters or digits), never a file or link
// found there under any name; closing the unit with `keep` renames it over
// `name` once all of it is on the disk, closing it without removes it. `name`
// is so replaced whole or not at all, with its permissions and group. Such
// files of the user's a killed save left are removed by a later replacement
// of the same file once they are a minute old; no other file is.
enum class OpenKind { existing, new_file, either, scratch, replacement };
// How an open unit is read and written: line by line, after the last line,
// or by record number.
enum class Access { sequential, append, direct };

// The record length for an open that gives none of its own.
inline constexpr int default_record_length = 8192;

// Record lengths from 1 to 65530 are accepted; outside that the open fails.
// A sequential write longer than the record length fails, and so does the
// read of a line longer than it: the line is not read on, and the next read
// meets it again. A unit that is already connected is closed first (keeping
// its file), so after an open the unit is connected exactly when it succeeded.
// When "either" opens an existing file, a sequential write makes the written
// record the last one: a rewritten file never keeps stale lines after it.
// `name` is code page 437 text (trailing blanks ignored); a scratch file has
// none, and lives in $TMPDIR, else /tmp, else in memory; when its place
// fills up it moves on to the next with what it holds, so a write fails for
// want of room only when memory is full too. A blank name takes
// the next unused argument, else asks on the console.
int unit_open(int unit, std::string_view name, OpenKind kind, Access access, int record_length);
// The same, asking no status.
void unit_open_or_stop(int unit, std::string_view name, OpenKind kind, Access access,
                       int record_length);

// Reads the next line into `text` (padded with blanks, cut when longer).
// CR LF and LF line ends read alike.
int unit_read_line(int unit, std::span<char> text);
// The same, asking no status.
void unit_read_line_or_stop(int unit, std::span<char> text);
// The same, ending the program on a failure only: 0, or negative at the end.
int unit_read_line_or_stop_on_failure(int unit, std::span<char> text);

// The whole number at the start of the next line, after blanks.
int unit_read_number(int unit, std::int32_t& value);

// Writes `text` and CR LF (for a direct unit: appends a record).
int unit_write_record(int unit, std::string_view text);
// The same, asking no status.
void unit_write_record_or_stop(int unit, std::string_view text);

// Direct access, records numbered from 1, each of the unit's record length.
// A write that fails (a full disk) leaves the record's place as it was.
int unit_read_direct(int unit, int record_number, std::span<char> text);
// Writes record `record_number`, padded with blanks to the record length.
int unit_write_direct(int unit, int record_number, std::string_view text);

// The next read gets the first line (or record) again.
int unit_rewind(int unit);
// Disconnects the unit, keeping its file or deleting it; a scratch file always goes.
int unit_close(int unit, bool keep);
// True while the unit is connected to a file.
bool unit_is_connected(int unit);

}  // namespace talvenik
