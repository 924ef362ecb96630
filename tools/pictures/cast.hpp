// An asciicast (version 2) of what a program wrote: one output event for each
// cursor move, so that each step of a saver shows on its own, at `rate` events
// a second. The times are made, not measured, so the same bytes always give
// the same recording.
#pragma once

#include <string>
#include <string_view>

namespace talvenik::pictures {

std::string asciicast(std::string_view bytes, std::string_view title, int rate);

}  // namespace talvenik::pictures
