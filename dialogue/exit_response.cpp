/*
 * Both endings write their last output to the console and then stop the program, so neither
 * returns to its caller.
 */
#include "dialogue/exit_response.hpp"

#include <string>

#include "talvenik/fixed_text.hpp"
#include "talvenik/heading.hpp"
#include "talvenik/output.hpp"
#include "talvenik/screen_state.hpp"
#include "talvenik/stop.hpp"

namespace talvenik {

namespace {

// 20 blanks, the first of them the carriage control.
constexpr std::string_view message_indent = "                    ";

}  // namespace

void exit_response() {
  // Set first, because write_heading clears the screen in text_color.
  screen_state.text_color = screen_state.exit_color;
  write_heading(" ", "B_");
  stop_with(" ");
}

void closing_message(std::string_view text, int status) {
  const ColorString& exit_color = screen_state.exit_color;
  // The colour's lead byte is carriage control, which has no place inside a record, so it is
  // dropped.
  const std::string record =
      std::string(message_indent) + std::string(text) +
      (color_enabled(exit_color) ? std::string(view_of(exit_color).substr(1)) : std::string(" ")) +
      "\a";
  console_write({record}, Stay::no);
  stop_with(" ", status);
}

}  // namespace talvenik
