// A program's session on the terminal: what it says before the console is
// opened (--help, --version, --list, usage errors), the console opened with
// the terminal modes its options ask for, and both closed at its end.
#pragma once

#include <string>
#include <string_view>

#include "savers/options.hpp"
#include "talvenik/output.hpp"

namespace talvenik {

// --help, --version, --list and usage errors, written before anything has
// reached the console; returns the exit status. The savers' own programs
// give the usage after a usage error; the front door, as GNU tools do, the
// line that says where to look.
int report_options(const ParsedOptions& parsed, std::string_view name, const std::string& usage,
                   Takers takers);

// The terminal and the program's console (with the signal handlers), with
// "auto" settled from the environment: the one console the run draws into.
// A prompt that reads a line takes its keys as the terminal edits them: the
// keys are read raw only after it (enter_keys_after_start). The front door
// draws the last cell, with the terminal's auto-wrap off, and takes its keys
// from the controlling terminal when standard input is not one.
Console& open_session(const Options& options, bool prompt_reads_keys, Takers takers);
void enter_keys_after_start(const Options& options);

// The console closed and the modes left; a way out that could not be written
// leaves the terminal changed, which ends the program with an error.
void close_session(Console& out, const Options& options);

// Whether keys are read, to end the run or to steer it: asked for, and a
// terminal to type them on.
bool reads_keys(const Options& options);

}  // namespace talvenik
