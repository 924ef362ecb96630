// The password prompt: a small box in the middle of the window, over the
// picture, with the user and host, the prompt and what PAM or the lock has
// to say. It never shows what was typed, nor how much: only whether the
// line holds anything, by one mark after the prompt.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "talvenik/terminal.hpp"

namespace talvenik {

struct PromptBox {
  std::string title;                  // "user@host"
  std::string prompt = "Password:";   // PAM's own prompt when it asks again
  bool typed = false;                 // the line holds something
  std::vector<std::string> messages;  // PAM's messages, "Wrong password", the failures so far
};

// The bytes that draw the box in a window of rows x cols, in the terminal's
// encoding. Texts are taken as the terminal's own; their control bytes are
// shown as "?", so that no message moves the cursor or changes a mode.
// Starts by cancelling any escape sequence the picture left half written.
std::string prompt_box_bytes(const PromptBox& box, int rows, int cols, Encoding encoding);

}  // namespace talvenik
