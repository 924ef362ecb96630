// The bytes that act on a terminal instead of showing: the C0 controls
// (ESC among them) and DEL. Text from outside shows them as something else.
#pragma once

#include <string>
#include <string_view>

namespace talvenik {

constexpr bool is_control_byte(unsigned char byte) {
  return byte < 0x20 || byte == 0x7f;
}

// Host text (UTF-8, or a single-byte encoding), for a message: each control
// byte becomes `shown_as`, and so does each C1 control, which terminals act
// on too (CSI, OSC): U+0080 to U+009F in UTF-8, or a byte 0x80 to 0x9F that
// is no part of a UTF-8 character. Everything else stays.
std::string printable_host_text(std::string_view text, char shown_as = '_');

}  // namespace talvenik
