// The folder that stands for the root of drive C: where the colour file
// "C:\QRB.INI" and every other "C:\..." name live.
#pragma once

#include <string>
#include <string_view>

namespace talvenik {

// Drive C is `folder` (a host path) from now on, as it stands: nothing is
// created in it or above it. False, and nothing changed, when it is no
// existing folder. An empty `folder` puts back the default: talvenik/ in
// $XDG_CONFIG_HOME, else in $HOME/.config, made when a file is first saved
// there (a test points it at a folder of its own so).
bool config_folder_use(std::string_view folder);

// The folder config_folder_use was given, or empty for the default.
std::string config_folder_in_use();

}  // namespace talvenik
