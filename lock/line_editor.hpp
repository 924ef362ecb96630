// The password prompt's line: the typed bytes in a buffer the caller owns
// (locked in memory, wiped after each try), with the keys that edit it.
// Nothing here is shown: the prompt never tells what or how much was typed.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace talvenik {

class LineEditor {
 public:
  enum class Event { none, enter, escape };
  struct Fed {
    Event event = Event::none;
    std::size_t taken = 0;  // bytes taken: up to and with the Enter or Esc, else all
  };

  explicit LineEditor(std::span<char> buffer) : buffer_(buffer) {}

  // Takes keys until an Enter (CR or LF) or a lone Esc. Backspace (DEL or
  // BS) takes back the last character, Ctrl-U the whole line; other control
  // keys, NUL among them, and escape sequences (cursor keys, mouse reports,
  // the old ESC [ M with its three bytes among them) change nothing. Bytes
  // fed in pieces give what the same bytes give whole.
  Fed feed(std::string_view bytes);

  // The next key, whichever it is (a byte, an escape sequence, a mouse
  // report, a UTF-8 character, Enter or Esc), is taken and changes nothing:
  // the key that brings the prompt up is not the password's.
  void drop_next_key() { dropping_ = true; }

  // An Esc not yet followed by anything: the caller tells, after a short
  // pause without more bytes, whether it was the key on its own.
  bool escape_pending() const { return state_ == State::escape; }
  // Takes the pending Esc as the key on its own.
  Event escape_alone();

  // The line so far; a line longer than the buffer is kept only as
  // `overflowed`, and never matches a password.
  std::span<const char> line() const { return buffer_.first(size_); }
  bool overflowed() const { return overflowed_; }
  // Whether anything is typed, the one thing the prompt shows of the line.
  bool empty() const { return size_ == 0 && !overflowed_; }

  // Empties the line and wipes every byte of the buffer.
  void clear();

 private:
  enum class State { text, escape, csi_start, csi, ss3, mouse, character };
  Event take(char byte);
  Event take_text(char byte);
  void key_ended();
  void erase_character();

  std::span<char> buffer_;
  std::size_t size_ = 0;
  bool overflowed_ = false;
  State state_ = State::text;
  int bytes_left_ = 0;     // of a mouse report, or of a dropped UTF-8 character
  bool dropping_ = false;  // the key under way changes nothing
};

}  // namespace talvenik
