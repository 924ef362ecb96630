// Tab at a file-name question: the names of a folder that complete what is
// typed, and only those the library could open as the answer: a readable
// file or a folder, whose name holds no blank or tab (they are packed out
// of a name before it is opened), no control byte, no character code page
// 437 lacks (such a name is refused), that does not start the answer with
// "~", "?" or "`" (a special answer) and that fits the field.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace talvenik {

// An entry of a folder that may complete a name.
struct FolderEntry {
  std::string name;  // as the file system has it
  bool folder = false;
};

// The readable files and the folders in `folder` (a host path, "" for the
// current one); none when it cannot be read.
std::vector<FolderEntry> folder_entries(const std::string& folder);

struct Completion {
  std::string added;                 // to put in after what was typed
  std::vector<std::string> choices;  // the names that complete it, sorted; a folder's with "/"
};

// How `typed` (the answer up to the cursor, in the terminal's bytes)
// completes, taking the names of its folder from `entries`, in a field of
// `width` characters of which `typed` and what follows the cursor take
// `used`. utf8: the bytes are UTF-8 (else code page 437 bytes). One name
// completes whole, a folder's with "/"; several, as far as they agree.
Completion complete_name(std::string_view typed, const std::vector<FolderEntry>& entries,
                         std::size_t width, std::size_t used, bool utf8);

// The folder `typed` names its file in: all up to its last "/", or "".
std::string_view folder_of(std::string_view typed);

// The choices laid out in columns across a window `columns` wide, each row
// ended with CR LF.
std::string choices_in_columns(const std::vector<std::string>& choices, int columns, bool utf8);

}  // namespace talvenik
