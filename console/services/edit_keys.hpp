// The keys of the line editor, decoded from the bytes a terminal sends for
// them, one byte at a time: the same bytes in any pieces give the same keys.
//
//   Left, Ctrl-B          ESC [ D, ESC O D        left
//   Right, Ctrl-F         ESC [ C, ESC O C        right
//   Home, Ctrl-A          ESC [ H, ESC O H, ESC [ 1 ~, ESC [ 7 ~
//   End, Ctrl-E           ESC [ F, ESC O F, ESC [ 4 ~, ESC [ 8 ~
//   Ctrl-Left, Alt-B      ESC [ 1 ; 5 D, ESC [ 1 ; 3 D, ESC b     a word left
//   Ctrl-Right, Alt-F     ESC [ 1 ; 5 C, ESC [ 1 ; 3 C, ESC f     a word right
//   Up, Ctrl-P            ESC [ A, ESC O A        an older answer
//   Down, Ctrl-N          ESC [ B, ESC O B        a newer answer
//   Backspace, Ctrl-H     DEL, BS                 the character before the cursor
//   Delete                ESC [ 3 ~               the character under it
//   Ctrl-D                EOT                     the same, or the end of input
//   Ctrl-U, Ctrl-K        NAK, VT                 all before, all from the cursor
//   Ctrl-W, Alt-Backspace ETB, ESC DEL            the word before the cursor
//   Ctrl-L                FF                      the prompt and the answer again
//   Tab                   HT                      a file name completed
//   Enter                 CR, LF                  the answer
// Every other control byte and escape sequence is no key. A character is
// one UTF-8 character (a byte that starts none is one on its own), or, with
// code page 437, one byte.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace talvenik {

enum class EditKey {
  none,
  character,
  left,
  right,
  home,
  end,
  word_left,
  word_right,
  older,
  newer,
  erase_before,
  erase_under,
  erase_under_or_end,
  kill_before,
  kill_from,
  kill_word_before,
  redraw,
  complete,
  enter,
};

// A key, and for a character its bytes.
struct Key {
  EditKey what = EditKey::none;
  std::array<char, 4> bytes{};
  std::size_t size = 0;
  std::string_view text() const { return {bytes.data(), size}; }
};

// The keys one byte finished: none, one, or two when the byte could not go
// on what was held (the held bytes make a key of their own, then the byte).
struct Keys {
  std::array<Key, 2> keys{};
  std::size_t count = 0;
  const Key* begin() const { return keys.data(); }
  const Key* end() const { return keys.data() + count; }
};

class KeyDecoder {
 public:
  // utf8: characters are UTF-8; else each byte from 0x20 on is one.
  explicit KeyDecoder(bool utf8) : utf8_(utf8) {}

  // Takes the next byte.
  Keys take(char byte);

  // An Esc, or the start of a character, not yet followed by the rest it
  // may have: the terminal side gives the rest a moment, then takes what
  // came as it is.
  bool pending() const { return held_size_ > 0; }
  // The pending bytes on their own: an Esc or an unfinished sequence is no
  // key, the start of a character one character.
  Keys take_pending();

 private:
  void start(char byte, Keys& keys);
  void hold(char byte);
  Key held_key() const;

  bool utf8_;
  std::array<char, 16> held_{};
  std::size_t held_size_ = 0;
  std::size_t character_size_ = 0;  // of the UTF-8 character held; 0: an escape
};

}  // namespace talvenik
