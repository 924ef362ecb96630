#include "dialogue/exit_response.hpp"

#include "talvenik/heading.hpp"
#include "talvenik/screen_state.hpp"
#include "talvenik/stop.hpp"

namespace talvenik {

void exit_response() {
  screen_state.text_color = screen_state.exit_color;
  write_heading(" ", "B_");
  stop_with(" ");
}

}  // namespace talvenik
