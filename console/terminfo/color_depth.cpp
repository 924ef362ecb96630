#include "console/terminfo/color_depth.hpp"

#include <curses.h>
#include <term.h>
#include <unistd.h>
#include <cstdlib>

namespace talvenik {

ColorDepth terminal_color_depth() {
  const char* colorterm = std::getenv("COLORTERM");
  // COLORTERM says the most there is: no need to read the terminfo entry.
  if (color_depth_of(colorterm, 0, false) == ColorDepth::direct) return ColorDepth::direct;
  int colors = 0;
  bool rgb = false;
  int error = 0;
  // With somewhere to say an error, setupterm writes nothing.
  if (setupterm(nullptr, STDOUT_FILENO, &error) == OK) {
    colors = tigetnum("colors");
    rgb = tigetflag("RGB") > 0;
    del_curterm(cur_term);
  }
  return color_depth_of(colorterm, colors, rgb);
}

}  // namespace talvenik
