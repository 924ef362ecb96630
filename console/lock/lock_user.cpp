/*
 * Copies the account's and the host's names into strings the caller owns.
 */
#include "console/lock/lock_user.hpp"

#include <pwd.h>
#include <unistd.h>
#include <climits>

namespace talvenik {

std::optional<std::string> real_user_name() {
  const passwd* account = getpwuid(getuid());
  if (!account || !account->pw_name) return std::nullopt;
  return std::string(account->pw_name);
}

std::string host_name() {
  // The last byte stays zero, so even a cut name is terminated.
  char name[HOST_NAME_MAX + 1] = {};
  if (gethostname(name, sizeof name - 1) != 0) return "localhost";
  return name;
}

}  // namespace talvenik
