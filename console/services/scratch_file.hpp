// Nameless scratch files, in the first place that takes one: $TMPDIR, else
// /tmp, else memory, which can hold one while memory lasts whatever the
// folders allow. A place that runs out of room is left for the next one.
// Not installed.
#pragma once

namespace talvenik {

// Where a scratch file lives, in the order tried.
enum class ScratchPlace { tmpdir, tmp, memory };

// A scratch file in the first place that takes one: its descriptor (and its
// place in `place`), or -1 with errno set.
int open_scratch(ScratchPlace& place);

// For a write that found no room (is_out_of_room): copies the scratch file
// `fd` into a new one in a later place that has room for all of it and puts
// that in `fd` and `place`, closing the old one. False, with nothing
// changed, when no later place can take it.
bool move_scratch(int& fd, ScratchPlace& place);

// True for the errors of a file system without room: ENOSPC, EDQUOT.
bool is_out_of_room(int error);

}  // namespace talvenik
