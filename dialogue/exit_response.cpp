#include "dialogue/exit_response.hpp"

#include "console/stop.hpp"
#include "dialogue/heading.hpp"
#include "dialogue/screen_state.hpp"

namespace talvenik {

void exit_response() {
  screen_state.text_color = screen_state.exit_color;
  write_heading(" ", "B_");
  stop_with(" ");
}

}  // namespace talvenik
