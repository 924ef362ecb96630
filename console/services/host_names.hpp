// How the DOS names the system uses map onto this platform, in one place:
//   "C:\" (the root of drive C)  -> the per-user folder (see drive_c_folder)
//   another drive letter "X:"    -> no such drive: the open fails
//   "\" between folders          -> "/"
//   code page 437 bytes          -> UTF-8 (unless the console runs in code
//                                   page 437 or ASCII, where typed text and
//                                   names are the bytes as typed)
#pragma once

#include <string>
#include <string_view>

#include "console/output/cp437.hpp"

namespace talvenik {

// The folder config_folder_use chose, else $XDG_CONFIG_HOME/talvenik, else
// $HOME/.config/talvenik; empty when none is set (drive C then does not
// exist).
std::string drive_c_folder();

// True when a code page 437 file name starts with "C:" (either case).
bool names_drive_c(std::string_view cp437_name);

// The host path for a code page 437 file name; empty when it names a drive
// this platform does not have.
std::string host_path(std::string_view cp437_name);

// Creates the per-user folder, and those between it and $XDG_CONFIG_HOME or
// $HOME that are missing, with mode 0700; never those, nor a folder that
// config_folder_use chose. Returns false when it does not exist afterwards.
bool make_drive_c_folder();

// Code page 437 text in the host's encoding, for commands and messages.
std::string host_text(std::string_view cp437);
// Host text (command-line arguments) as code page 437, as typed text is
// (cp437.hpp): a character code page 437 lacks becomes "?", the first of
// them put in `first_lacking`.
std::string text_from_host(std::string_view host, Lacking& first_lacking);

}  // namespace talvenik
