// Helpers for the tests of data files: fixtures and lines laid out by
// column.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace talvenik::test {

// Path of a file in the fixtures folder beside these tests.
std::string fixture(std::string_view name);

// How often `piece` shows in `text`, overlaps counted.
int count_of(const std::string& text, const std::string& piece);

// The lines, each ended by CR LF.
std::string crlf_lines(const std::vector<std::string>& lines);

// A line of `length` columns of "1".
std::string digits_line(int length);
// `line` with `piece` written over it from column `at` (counting from 1).
std::string place(std::string line, int at, std::string_view piece);
// `line` with blanks at columns first, first + step, ... up to its end.
std::string blanks_every(std::string line, int first, int step);

}  // namespace talvenik::test
