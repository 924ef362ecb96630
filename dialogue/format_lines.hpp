// How many of a data file's first lines the format step reads: the
// recognition (detect_format) looks at the most. Not installed.
#pragma once

namespace talvenik {

// Lines looked at for a format's marker character.
constexpr int marker_lines = 8;
// Lines looked at for a fixed-width layout: the most the format step reads.
constexpr int fixed_width_lines = 12;

}  // namespace talvenik
