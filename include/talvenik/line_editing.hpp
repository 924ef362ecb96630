// Line editing of the answers typed on a terminal, turned on with one call:
// the cursor and editing keys, a history of earlier answers, Tab completion
// of file names.
#pragma once

#include <cstddef>
#include <string_view>

namespace talvenik {

// The answers of each kind a history keeps unless told otherwise.
constexpr std::size_t default_history_length = 100;
// The most answers of each kind a history keeps.
constexpr std::size_t longest_history_length = 1000;

// Once, after terminal_init: from now on, while standard input and output
// are one terminal whose TERM is not "dumb", each answer is typed with the
// library's line editor instead of the terminal's own line editing (a
// hidden "!" answer excepted, and the lines of keyboard_use's source). The
// prompt, its colours and the typing are written as before; the keys edit
// the answer within its field, Up and Down walk the earlier answers of the
// question's kind (answers, file names, the pause's commands) and Tab
// completes a file name at a file-name question.
//
// `history_file` names a file in the per-user folder (config_folder.hpp)
// that keeps the answers between runs, such as "ask.history": read now,
// each answer added to it as it is given, the whole replaced at once; empty,
// the answers are kept for the run alone. Each kind keeps its
// `history_length` newest answers (0: none). A blank answer, a hidden one
// and a special answer (an answer or file name that starts with "~", "?" or
// "`", or "/" alone or before a blank) are never kept. A history file that cannot
// be read or saved is said once on standard error and left as it is; the
// history is then the run's alone.
//
// True when the answers are edited from now on. False, and nothing
// changed, when standard input or output is not a terminal, TERM is "dumb",
// `history_file` is not a file name of letters, digits, ".", "_" and "-"
// (nor "." or ".."), or `history_length` is more than longest_history_length.
// A second call replaces the first.
bool terminal_line_editing(std::string_view history_file = "",
                           std::size_t history_length = default_history_length);

}  // namespace talvenik
