#include "lock/line_editor.hpp"
#include "console/output/escape_sequences.hpp"

#include <cstring>

namespace talvenik {

namespace {

constexpr char kill_line = '\x15';  // Ctrl-U

bool continuation_byte(char byte) {
  return (static_cast<unsigned char>(byte) & 0xc0) == 0x80;
}

}  // namespace

LineEditor::Fed LineEditor::feed(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    Event event = take(bytes[i]);
    if (event != Event::none) return {event, i + 1};
  }
  return {Event::none, bytes.size()};
}

LineEditor::Event LineEditor::escape_alone() {
  if (state_ != State::escape) return Event::none;
  state_ = State::text;
  return Event::escape;
}

void LineEditor::clear() {
  explicit_bzero(buffer_.data(), buffer_.size());
  size_ = 0;
  overflowed_ = false;
  state_ = State::text;
}

LineEditor::Event LineEditor::take(char byte) {
  const auto code = static_cast<unsigned char>(byte);
  switch (state_) {
    case State::escape:
      // A second Esc: the first was the key on its own.
      if (byte == escape::esc) return Event::escape;
      state_ = byte == escape::csi[1] ? State::csi : byte == 'O' ? State::ss3 : State::text;
      return Event::none;  // Alt with a key types nothing
    case State::csi:
      // Parameters and intermediates until the final byte; anything else
      // ends the sequence too.
      if (code < 0x20 || code > 0x3f) state_ = State::text;
      return Event::none;
    case State::ss3:
      state_ = State::text;
      return Event::none;
    case State::text:
      break;
  }
  if (byte == '\r' || byte == '\n') return Event::enter;
  if (byte == escape::esc) {
    state_ = State::escape;
    return Event::none;
  }
  if (byte == '\x7f' || byte == '\b') {
    erase_character();
  } else if (byte == kill_line) {
    clear();
  } else if (code >= 0x20) {
    if (size_ < buffer_.size())
      buffer_[size_++] = byte;
    else
      overflowed_ = true;
  }
  return Event::none;
}

// The last UTF-8 character: its continuation bytes and the byte before them.
void LineEditor::erase_character() {
  if (overflowed_) return;  // the line is wrong whatever follows
  while (size_ > 0 && continuation_byte(buffer_[size_ - 1])) buffer_[--size_] = 0;
  if (size_ > 0) buffer_[--size_] = 0;
}

}  // namespace talvenik
