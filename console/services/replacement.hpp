// A file replaced whole: what is written goes to a temporary of the
// library's own beside it, which takes the file's place at the end only once
// all of it is on the disk. Both are reached through the folder they were
// found in, held open: a folder moved or replaced by a link meanwhile
// changes nothing. Not installed.
#pragma once

#include <string>

namespace talvenik {

struct Replacement {
  int folder = -1;        // the folder, held open; -1: no replacement
  std::string name;       // the file replaced, in `folder`
  std::string temporary;  // the temporary, in `folder`
};

// Makes the temporary for the file at host path `path`, after sweeping the
// stale ones a killed save left. Where `follow_own_link` is set, a link of
// the user's own to a file of the user's own is replaced at its target (a
// dotfiles setup); any other link is replaced itself. The temporary has the
// old file's permissions and group where it can keep them. Returns its
// descriptor, or -1 with errno set and nothing made.
int start_replacement(const std::string& path, bool follow_own_link, Replacement& replacement);

// Closes `fd`, then with `keep` puts the temporary in the file's place once
// it is all on the disk; else, or when that fails, the temporary goes and
// the file stays as it was. 0 when it went as asked, else 1.
int finish_replacement(Replacement& replacement, int fd, bool keep);

}  // namespace talvenik
