#include "console/services/edit_keys.hpp"

#include <string_view>

#include "console/output/escape_sequences.hpp"

namespace talvenik {

namespace {

// The control bytes that are keys.
constexpr struct {
  char byte;
  EditKey key;
} control_keys[] = {
    {'\x01', EditKey::home},
    {'\x02', EditKey::left},
    {'\x04', EditKey::erase_under_or_end},
    {'\x05', EditKey::end},
    {'\x06', EditKey::right},
    {'\x08', EditKey::erase_before},
    {'\t', EditKey::complete},
    {'\n', EditKey::enter},
    {'\x0b', EditKey::kill_from},
    {'\x0c', EditKey::redraw},
    {'\r', EditKey::enter},
    {'\x0e', EditKey::newer},
    {'\x10', EditKey::older},
    {'\x15', EditKey::kill_before},
    {'\x17', EditKey::kill_word_before},
    {'\x7f', EditKey::erase_before},
};

// The escape sequences that are keys, as they follow ESC.
constexpr struct {
  std::string_view sequence;
  EditKey key;
} escape_keys[] = {
    {"[A", EditKey::older},
    {"OA", EditKey::older},
    {"[B", EditKey::newer},
    {"OB", EditKey::newer},
    {"[C", EditKey::right},
    {"OC", EditKey::right},
    {"[D", EditKey::left},
    {"OD", EditKey::left},
    {"[H", EditKey::home},
    {"OH", EditKey::home},
    {"[1~", EditKey::home},
    {"[7~", EditKey::home},
    {"[F", EditKey::end},
    {"OF", EditKey::end},
    {"[4~", EditKey::end},
    {"[8~", EditKey::end},
    {"[3~", EditKey::erase_under},
    {"[1;5C", EditKey::word_right},
    {"[1;3C", EditKey::word_right},
    {"f", EditKey::word_right},
    {"[1;5D", EditKey::word_left},
    {"[1;3D", EditKey::word_left},
    {"b", EditKey::word_left},
    {"\x7f", EditKey::kill_word_before},
    {"\b", EditKey::kill_word_before},
};

Key key_of(EditKey what) {
  Key key;
  key.what = what;
  return key;
}

void add(Keys& keys, const Key& key) {
  if (key.what != EditKey::none) keys.keys[keys.count++] = key;
}

bool continuation(unsigned char byte) {
  return (byte & 0xc0) == 0x80;
}

// The bytes of the UTF-8 character `lead` starts; 1 for a byte that starts none.
std::size_t character_size(unsigned char lead) {
  if (lead >= 0xc2 && lead <= 0xdf) return 2;
  if (lead >= 0xe0 && lead <= 0xef) return 3;
  if (lead >= 0xf0 && lead <= 0xf4) return 4;
  return 1;
}

// Whether an escape sequence, held without its ESC, is whole: ESC and one
// byte, ESC O and one byte, or a control sequence ESC [ ... up to its final
// byte.
bool sequence_whole(std::string_view held) {
  if (held.size() < 2) return false;
  if (held[1] != '[' && held[1] != 'O') return true;
  if (held.size() < 3) return false;
  if (held[1] == 'O') return true;
  const auto last = static_cast<unsigned char>(held.back());
  return last >= 0x40 && last <= 0x7e;
}

// Whether `byte` can go on an escape sequence held so far.
bool goes_on_sequence(std::string_view held, unsigned char byte) {
  if (held.size() == 1) return byte >= 0x20 || byte == '\b';  // Alt and a key
  if (held[1] == 'O') return byte >= 0x20 && byte < 0x7f;
  return byte >= 0x20 && byte <= 0x7e;  // parameters, intermediates, the final byte
}

}  // namespace

Keys KeyDecoder::take(char byte) {
  Keys keys;
  const auto code = static_cast<unsigned char>(byte);
  if (held_size_ == 0) {
    start(byte, keys);
    return keys;
  }
  if (character_size_ > 0) {
    if (continuation(code)) {
      hold(byte);
      if (held_size_ == character_size_) {
        add(keys, held_key());
        held_size_ = 0;
      }
      return keys;
    }
    // Not a character after all: what came of it stands alone.
    add(keys, held_key());
    held_size_ = 0;
    start(byte, keys);
    return keys;
  }
  const std::string_view held(held_.data(), held_size_);
  if (!goes_on_sequence(held, code) || held_size_ == held_.size()) {
    // An Esc on its own, or a sequence cut short: no key; the byte starts anew.
    held_size_ = 0;
    start(byte, keys);
    return keys;
  }
  hold(byte);
  if (sequence_whole({held_.data(), held_size_})) {
    add(keys, held_key());
    held_size_ = 0;
  }
  return keys;
}

Keys KeyDecoder::take_pending() {
  Keys keys;
  if (held_size_ > 0 && character_size_ > 0) add(keys, held_key());
  held_size_ = 0;
  return keys;
}

void KeyDecoder::start(char byte, Keys& keys) {
  const auto code = static_cast<unsigned char>(byte);
  if (byte == escape::esc) {
    character_size_ = 0;
    hold(byte);
    return;
  }
  if (code < 0x20 || code == 0x7f) {
    for (const auto& control : control_keys)
      if (control.byte == byte) add(keys, key_of(control.key));
    return;
  }
  character_size_ = utf8_ ? character_size(code) : 1;
  hold(byte);
  if (held_size_ == character_size_) {
    add(keys, held_key());
    held_size_ = 0;
  }
}

void KeyDecoder::hold(char byte) {
  held_[held_size_++] = byte;
}

Key KeyDecoder::held_key() const {
  const std::string_view held(held_.data(), held_size_);
  if (character_size_ == 0) {
    for (const auto& sequence : escape_keys)
      if (held.substr(1) == sequence.sequence) return key_of(sequence.key);
    return {};
  }
  Key key = key_of(EditKey::character);
  key.size = held.copy(key.bytes.data(), key.bytes.size());
  return key;
}

}  // namespace talvenik
