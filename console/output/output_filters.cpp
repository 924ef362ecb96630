/*
 * Recognizes the escape sequences that a limited terminal should not get, and answers questions
 * about colour, dumb terminals and UTF-8 from the environment. ColorStrip works on a stream and
 * keeps an unfinished sequence between calls, so one object must see the bytes of one stream in
 * order. only_dropped_sequences works on a complete text and keeps no state. Both rest on the same
 * character tests, but only the stream filter limits a sequence's length.
 */
#include "console/output/output_filters.hpp"
#include "console/output/escape_sequences.hpp"

#include <langinfo.h>
#include <unistd.h>
#include <cctype>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

namespace talvenik {

namespace {

bool is_parameter(char c) {
  return (c >= '0' && c <= '9') || c == ';' || c == '?';
}

// ECMA-48's parameter and intermediate bytes, then the final byte.
bool is_control_middle(char c) {
  return c >= 0x20 && c <= 0x3f;
}

bool is_control_final(char c) {
  return c >= 0x40 && c <= 0x7e;
}

// The length of the sequence of `dropped`'s kind at the start of `text`
// (an ESC), or 0 when none starts there.
std::size_t dropped_at(std::string_view text, Dropped dropped) {
  // The shortest sequence has three bytes: ESC, the bracket and the final byte.
  if (dropped == Dropped::none || text.size() < 3 || text[0] != escape::esc ||
      text[1] != escape::csi[1])
    return 0;
  std::size_t end = 2;
  if (dropped == Dropped::colors) {
    while (end < text.size() && is_parameter(text[end])) ++end;
    return end < text.size() && text[end] == escape::sgr_end ? end + 1 : 0;
  }
  while (end < text.size() && is_control_middle(text[end])) ++end;
  return end < text.size() && is_control_final(text[end]) ? end + 1 : 0;
}

bool is_dumb(const char* term) {
  return term && std::strcmp(term, "dumb") == 0;
}

}  // namespace

// held_size_ is the state: 0 in plain text, 1 after a lone ESC, more inside a sequence. With
// "ESC[3" in one call and "1mA" in the next, three bytes are held, "1" joins them, "m" drops them
// all and only "A" is put out.
std::size_t ColorStrip::filter(char* out, std::string_view in) {
  char* at = out;
  for (char c : in) {
    if (held_size_ > 0) {
      const bool colors = dropped_ == Dropped::colors;
      const bool goes_on = held_size_ == 1 ? c == escape::csi[1]
                           : colors        ? is_parameter(c)
                                           : is_control_middle(c);
      // With the array full, one more parameter byte is not stored: the held bytes and then this
      // one are passed on as text.
      if (goes_on && held_size_ < max_held) {
        held_[held_size_++] = c;
        continue;
      }
      if (held_size_ > 1 && (colors ? c == escape::sgr_end : is_control_final(c))) {  // dropped
        held_size_ = 0;
        continue;
      }
      // No sequence of ours, or longer than any: passed on.
      std::memcpy(at, held_.data(), held_size_);
      at += held_size_;
      held_size_ = 0;
    }
    // Also reached by the byte that broke off a held sequence, so an ESC there starts a new one.
    if (c == escape::esc)
      held_[held_size_++] = c;
    else
      *at++ = c;
  }
  return static_cast<std::size_t>(at - out);
}

bool only_dropped_sequences(std::string_view text, Dropped dropped) {
  if (text.empty()) return false;
  while (!text.empty()) {
    const std::size_t length = dropped_at(text, dropped);
    // A sequence cut off at the end of the text has length 0 too, so the text does not count as
    // dropped.
    if (length == 0) return false;
    text.remove_prefix(length);
  }
  return true;
}

bool color_wanted(const char* no_color, const char* term) {
  if (no_color && *no_color) return false;
  return !is_dumb(term);
}

bool environment_wants_color() {
  return color_wanted(std::getenv("NO_COLOR"), std::getenv("TERM"));
}

bool environment_names_dumb_terminal() {
  return is_dumb(std::getenv("TERM"));
}

bool output_is_dumb_terminal() {
  return is_dumb(std::getenv("TERM")) && isatty(STDOUT_FILENO) == 1;
}

bool terminal_is_vte() {
  const char* version = std::getenv("VTE_VERSION");
  return version && *version;
}

bool locale_name_says_utf8(const char* lc_all, const char* lc_ctype, const char* lang) {
  const char* name = "";
  for (const char* variable : {lc_all, lc_ctype, lang}) {
    if (!variable || !*variable) continue;
    name = variable;
    break;
  }
  std::string_view codeset(name);
  const std::size_t dot = codeset.find('.');
  if (dot == std::string_view::npos) return false;
  // In "de_DE.UTF-8@euro" the dot is at 5 and the '@' at 11, which leaves 5 characters. Without an
  // '@' the count is huge and substr stops at the end of the name.
  codeset = codeset.substr(dot + 1, codeset.find('@') - dot - 1);
  std::string lower;
  for (char c : codeset) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower == "utf-8" || lower == "utf8";
}

bool locale_is_utf8() {
  if (!std::setlocale(LC_CTYPE, ""))
    return locale_name_says_utf8(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"),
                                 std::getenv("LANG"));
  // Asked and compared before the locale is set back, since nl_langinfo answers for the current
  // locale and a later setlocale may overwrite its string.
  const char* codeset = nl_langinfo(CODESET);
  bool utf8 = codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
  std::setlocale(LC_CTYPE, "C");  // the programs' own text handling stays as it was
  return utf8;
}

}  // namespace talvenik
