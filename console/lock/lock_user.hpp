// Who the lock is for: the user of the real uid (not $USER, which anyone
// may set), and the host, as the prompt names them.
#pragma once

#include <optional>
#include <string>

namespace talvenik {

// The name of the real uid's account; nullopt when it has none.
std::optional<std::string> real_user_name();
std::string host_name();

}  // namespace talvenik
