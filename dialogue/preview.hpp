#pragma once

namespace talvenik {

// Shows up to `count` first lines of the unit's file under a column ruler.
void preview_file(int unit, int count);
// Lines shown by the last preview_file.
extern int preview_count;

}  // namespace talvenik
