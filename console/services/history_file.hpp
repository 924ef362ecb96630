// The history of answers kept in a file between runs (answer_history.hpp
// gives its form). A save replaces the file whole or not at all.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "console/services/answer_history.hpp"

namespace talvenik {

// The answers kept in the file at `path`, added to `history`. A file that
// is not there holds none; false, errno saying why, when one is there and
// cannot be read (or is larger than any history of `history`'s bounds).
bool read_history_file(const std::string& path, AnswerHistory& history);

// Adds `answer` to the file at `path`: the file is read again, so that the
// answers another run kept in the meantime stay, the answer is added with
// `length` answers of each kind at most, and the whole replaces the file
// once it is all on the disk (replacement.hpp; a new file is the user's
// alone). False, errno saying why, and the file as it was, when anything
// fails.
bool add_to_history_file(const std::string& path, AnswerKind kind, std::string_view answer,
                         std::size_t length);

}  // namespace talvenik
