/*
 * Hands the library's version constant to callers as a string view.
 */
#include "talvenik/dialogue_version.hpp"

#include "talvenik/version.hpp"

namespace talvenik {

std::string_view dialogue_version() {
  return talvenik_version;
}

}  // namespace talvenik
