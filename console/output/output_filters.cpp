#include "console/output/output_filters.hpp"

#include <langinfo.h>
#include <clocale>
#include <cstdlib>
#include <cstring>

namespace talvenik {

namespace {

constexpr char escape = '\x1b';

bool is_parameter(char c) {
  return (c >= '0' && c <= '9') || c == ';' || c == '?';
}

}  // namespace

std::size_t ColourStrip::filter(char* out, std::string_view in) {
  char* at = out;
  for (char c : in) {
    if (held_size_ > 0) {
      const bool goes_on = held_size_ == 1 ? c == '[' : is_parameter(c);
      if (goes_on && held_size_ < max_held) {
        held_[held_size_++] = c;
        continue;
      }
      if (held_size_ > 1 && c == 'm') {  // an attribute sequence: dropped
        held_size_ = 0;
        continue;
      }
      // No sequence of ours, or longer than any: passed on.
      std::memcpy(at, held_.data(), held_size_);
      at += held_size_;
      held_size_ = 0;
    }
    if (c == escape)
      held_[held_size_++] = c;
    else
      *at++ = c;
  }
  return static_cast<std::size_t>(at - out);
}

bool colour_wanted(const char* no_color, const char* term) {
  if (no_color && *no_color) return false;
  return !(term && std::strcmp(term, "dumb") == 0);
}

bool environment_wants_colour() {
  return colour_wanted(std::getenv("NO_COLOR"), std::getenv("TERM"));
}

bool locale_is_utf8() {
  std::setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  bool utf8 = codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
  std::setlocale(LC_CTYPE, "C");  // the programs' own text handling stays as it was
  return utf8;
}

}  // namespace talvenik
