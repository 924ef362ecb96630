// How the DOS names the system uses map onto this platform, in one place:
//   "C:\" (the root of drive C)  -> the per-user folder (see drive_c_folder)
//   another drive letter "X:"    -> no such drive: the open fails
//   "\" between folders          -> "/"
//   code page 437 bytes          -> UTF-8 (unless the console runs in --cp437)
#pragma once

#include <string>
#include <string_view>

namespace talvenik {

// $XDG_CONFIG_HOME/talvenik, else $HOME/.config/talvenik.
std::string drive_c_folder();

// The host path for a code page 437 file name; empty when it names a drive
// this platform does not have.
std::string host_path(std::string_view cp437_name);

// Creates the folders in front of the last "/" of a host path (mode 0700
// for the per-user folder). Returns false when that fails.
bool make_parent_folders(const std::string& host_path);

}  // namespace talvenik
