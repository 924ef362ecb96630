// The colours the library draws in, shared by every routine that writes.
#pragma once

#include <array>

namespace talvenik {

using ColorString = std::array<char, 11>;

struct ScreenState {
  ColorString text_color{};
  ColorString typing_color{};
  ColorString exit_color{};
  std::array<char, 2> rule_pattern{};
};

// Every byte NUL at program start: colours disabled.
extern ScreenState screen_state;

inline bool color_enabled(const ColorString& color) { return color[0] != '\0'; }

void set_default_colors();

}  // namespace talvenik
