// Reading UTF-8, for the code page 437 translation and for showing host
// text safely.
#pragma once

#include <cstddef>
#include <string_view>

namespace talvenik {

// Length of the well-formed UTF-8 sequence at the start of `text` and its
// code point, or 0 when it is not one (stray, overlong, surrogate, cut off).
std::size_t decode_utf8(std::string_view text, char32_t& code);

}  // namespace talvenik
