// The numbers the manual pages and the documents state, each made from the
// constant it is. A page names one as "@name@" and talvenik_lists writes
// its value in at build time; the committed documents are checked against
// the same values by a test (tests/tools/lists/facts_test.cpp).
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "savers/engine/programs.hpp"

namespace talvenik {

struct Fact {
  std::string_view name;    // as a page writes it between two "@"
  std::string value;        // as the text says it
  std::string_view source;  // where the code holds it
};

// The facts every page may state, and with `saver` those of its own page
// (its colour period and trail).
std::vector<Fact> facts(const SaverProgram* saver = nullptr);

struct FilledIn {
  std::string text;
  std::string unknown;  // the first "@name@" that no fact has; the text is then unfinished
};

// `text` with every "@name@" of a fact replaced by its value. A name is
// letters, digits and "_", starting with a letter; any other "@" is text.
FilledIn fill_in(std::string_view text, std::span<const Fact> facts);

}  // namespace talvenik
