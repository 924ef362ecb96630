/*
 * Finds a theme by its exact, case-sensitive name; the pointer leads into the static table, so
 * nobody frees it.
 */
#include "savers/themes.hpp"

#include <algorithm>
#include <iterator>

namespace talvenik {

const Theme* find_theme(std::string_view name) {
  auto it = std::find_if(std::begin(themes), std::end(themes),
                         [&](const Theme& theme) { return theme.name == name; });
  return it == std::end(themes) ? nullptr : &*it;
}

}  // namespace talvenik
