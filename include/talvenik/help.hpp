#pragma once

namespace talvenik {

// The page of general information shown for a "?" answer.
void show_help();

}  // namespace talvenik
