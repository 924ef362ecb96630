#pragma once

namespace talvenik {

// A blank mode shows the colour menu and asks; any other runs the start-up form.
void screen_colors(char mode);

}  // namespace talvenik
