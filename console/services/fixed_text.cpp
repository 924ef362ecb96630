#include "talvenik/fixed_text.hpp"

#include <algorithm>

#include "console/output/control_bytes.hpp"

namespace talvenik {

void assign_text(std::span<char> text, std::string_view value) {
  // Into a field of 3, "ABCDE" goes as "ABC", and "A" is followed by two blanks.
  const std::size_t kept = std::min(text.size(), value.size());
  std::copy_n(value.begin(), kept, text.begin());
  std::fill(text.begin() + static_cast<std::ptrdiff_t>(kept), text.end(), ' ');
}

bool text_equal(std::string_view a, std::string_view b) {
  if (a.size() < b.size()) std::swap(a, b);
  // The longer one's tail must be what padding the shorter would give.
  return a.substr(0, b.size()) == b && a.find_first_not_of(' ', b.size()) == std::string_view::npos;
}

int text_index(std::string_view text, std::string_view piece) {
  const std::size_t at = text.find(piece);
  // Positions count from 1, which leaves 0 for not found; an empty piece is found at 1.
  return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

void make_showable(std::span<char> text, Shown keep) {
  for (char& c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (is_control_byte(byte) || (keep == Shown::plain_text && byte > 126)) c = '_';
  }
}

std::string showable(std::string_view text) {
  std::string shown(text);
  make_showable(shown);
  return shown;
}

}  // namespace talvenik
