// The bytes that act on a terminal instead of showing: the C0 controls
// (ESC among them) and DEL. Text from outside shows them as something else.
#pragma once

namespace talvenik {

constexpr bool is_control_byte(unsigned char byte) {
  return byte < 0x20 || byte == 0x7f;
}

}  // namespace talvenik
