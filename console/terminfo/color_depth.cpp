#include "console/terminfo/color_depth.hpp"

#include <curses.h>
#include <term.h>
#include <unistd.h>
#include <cstdlib>

namespace talvenik {

ColorDepth terminal_color_depth() {
  int colors = 0;
  bool rgb = false;
  int error = 0;
  // With somewhere to say an error, setupterm writes nothing.
  if (setupterm(nullptr, STDOUT_FILENO, &error) == OK) {
    colors = tigetnum("colors");
    rgb = tigetflag("RGB") > 0;
    del_curterm(cur_term);
  }
  return color_depth_of(std::getenv("COLORTERM"), colors, rgb);
}

}  // namespace talvenik
