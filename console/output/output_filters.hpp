// What the terminal's edge may take out of or change in the byte stream for
// terminals that want less than the programs write: colour sequences dropped,
// and the choices that the environment makes for "auto".
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace talvenik {

// The escape sequences the terminal's edge drops: none, the attribute
// sequences (ESC [ parameters m), or, for a terminal that cannot move the
// cursor, every control sequence (ESC [ parameters, intermediates, a final
// byte).
enum class Dropped { none, colors, controls };

// Drops the sequences of its kind (the attribute sequences, unless told
// otherwise) and keeps every other byte. A sequence split between two calls
// is held back until its end shows what it is.
class ColorStrip {
 public:
  explicit ColorStrip(Dropped dropped = Dropped::colors) : dropped_(dropped) {}

  // Puts `in` without attribute sequences at `out`, which has room for
  // in.size() + max_held bytes; returns the number of bytes put there.
  std::size_t filter(char* out, std::string_view in);

  static constexpr std::size_t max_held = 16;

 private:
  Dropped dropped_;
  std::array<char, max_held> held_{};
  std::size_t held_size_ = 0;
};

// Whether `text` holds at least one sequence that `dropped` drops and
// nothing else: a record of such text is dropped whole, its carriage
// control with it.
bool only_dropped_sequences(std::string_view text, Dropped dropped);

// Colour unless NO_COLOR is set and not empty, or the terminal is "dumb".
bool color_wanted(const char* no_color, const char* term);
bool environment_wants_color();

// TERM names a "dumb" terminal: one that cannot move the cursor.
bool environment_names_dumb_terminal();
// Standard output is a terminal that TERM names "dumb".
bool output_is_dumb_terminal();

// The terminal is one built on VTE (GNOME Terminal and others), which says so
// in VTE_VERSION. VTE draws its whole window again at each update, whatever
// the update touched.
bool terminal_is_vte();

// Whether the locale's character set (LC_CTYPE from the environment) is
// UTF-8. A locale that is not installed says so by its name.
bool locale_is_utf8();

// Whether the locale the variables name for the character type (LC_ALL,
// else LC_CTYPE, else LANG: the first set and not empty) has UTF-8 as its
// character set: "en_US.UTF-8", "C.utf8", "de_DE.UTF-8@euro".
bool locale_name_says_utf8(const char* lc_all, const char* lc_ctype, const char* lang);

}  // namespace talvenik
