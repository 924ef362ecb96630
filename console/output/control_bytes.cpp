/*
 * Makes outside text fit to show by decoding it one character at a time and replacing those a
 * terminal would act on.
 */
#include "console/output/control_bytes.hpp"

#include "console/output/utf8.hpp"

namespace talvenik {

namespace {

constexpr bool is_c1(char32_t code) {
  return code >= 0x80 && code <= 0x9f;
}

}  // namespace

std::string printable_host_text(std::string_view text, char shown_as) {
  std::string shown;
  shown.reserve(text.size());
  while (!text.empty()) {
    char32_t code = 0;
    std::size_t size = decode_utf8(text, code);
    if (size == 0) {  // a byte of another encoding
      size = 1;
      code = static_cast<unsigned char>(text.front());
    }
    // The range test must precede the narrowing to a byte, or U+0107 would be taken for the
    // control 0x07.
    if (is_c1(code) || (code < 0x80 && is_control_byte(static_cast<unsigned char>(code))))
      shown += shown_as;
    else
      shown += text.substr(0, size);
    text.remove_prefix(size);
  }
  return shown;
}

}  // namespace talvenik
