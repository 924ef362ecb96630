/*
 * Packs colour strings as carriage control, ESC and SGR text, and sets the three default colours.
 */
#include "talvenik/screen_state.hpp"

#include <algorithm>

#include "console/output/escape_sequences.hpp"
#include "talvenik/output.hpp"

namespace talvenik {

ColorString make_color(char lead, std::string_view sgr) {
  ColorString color{};
  color[0] = lead;
  color[1] = escape::esc;
  // Nine bytes remain, exactly filled by "[0;37;44m"; longer text is cut, shorter text leaves
  // trailing NULs.
  std::copy_n(sgr.begin(), std::min(sgr.size(), color.size() - 2), color.begin() + 2);
  return color;
}

void set_default_colors() {
  screen_state.text_color = make_color(carriage::overprint, "[0;37;44m");
  screen_state.typing_color = make_color(carriage::new_line, "[1;33;44m");
  screen_state.exit_color = make_color(carriage::overprint, "[0;37;40m");
}

}  // namespace talvenik
