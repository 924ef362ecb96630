#include "lock/line_editor.hpp"
#include "console/output/escape_sequences.hpp"

#include <cstring>

namespace talvenik {

namespace {

constexpr char kill_line = '\x15';     // Ctrl-U
constexpr int mouse_report_bytes = 3;  // after ESC [ M: button, column, row

bool continuation_byte(char byte) {
  return (static_cast<unsigned char>(byte) & 0xc0) == 0x80;
}

// How many continuation bytes a UTF-8 character starting with `byte` has.
int continuations_after(unsigned char byte) {
  if (byte >= 0xc0 && byte < 0xe0) return 1;
  if (byte >= 0xe0 && byte < 0xf0) return 2;
  if (byte >= 0xf0 && byte < 0xf8) return 3;
  return 0;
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
  const bool dropped = dropping_;
  key_ended();
  return dropped ? Event::none : Event::escape;
}

void LineEditor::clear() {
  explicit_bzero(buffer_.data(), buffer_.size());
  size_ = 0;
  overflowed_ = false;
  key_ended();
}

void LineEditor::key_ended() {
  state_ = State::text;
  dropping_ = false;
}

LineEditor::Event LineEditor::take(char byte) {
  const auto code = static_cast<unsigned char>(byte);
  switch (state_) {
    case State::escape:
      if (byte == escape::esc) {
        // A second Esc: the first was the key on its own, and this one
        // waits to be told in turn.
        if (!dropping_) return Event::escape;
        dropping_ = false;
        return Event::none;
      }
      if (byte == escape::csi[1])
        state_ = State::csi_start;
      else if (byte == 'O')
        state_ = State::ss3;
      else
        key_ended();  // Alt with a key types nothing
      return Event::none;
    case State::csi_start:
      if (byte == 'M') {
        state_ = State::mouse;
        bytes_left_ = mouse_report_bytes;
        return Event::none;
      }
      state_ = State::csi;
      [[fallthrough]];
    case State::csi:
      // Parameters and intermediates until the final byte; anything else
      // ends the sequence too.
      if (code < 0x20 || code > 0x3f) key_ended();
      return Event::none;
    case State::ss3:
      key_ended();
      return Event::none;
    case State::mouse:
      if (--bytes_left_ == 0) key_ended();
      return Event::none;
    case State::character:
      if (continuation_byte(byte)) {
        if (--bytes_left_ == 0) key_ended();
        return Event::none;
      }
      key_ended();  // a byte that does not go on the character is a key of its own
      break;
    case State::text:
      break;
  }
  return take_text(byte);
}

// A byte that starts a key.
LineEditor::Event LineEditor::take_text(char byte) {
  const auto code = static_cast<unsigned char>(byte);
  if (byte == escape::esc) {
    state_ = State::escape;
    return Event::none;
  }
  if (dropping_) {
    bytes_left_ = continuations_after(code);
    if (bytes_left_ > 0)
      state_ = State::character;
    else
      dropping_ = false;
    return Event::none;
  }
  if (byte == '\r' || byte == '\n') return Event::enter;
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
