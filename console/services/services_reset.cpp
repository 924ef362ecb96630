/*
 * Closes the connected units, then empties the state they share.
 */
#include <vector>

#include "console/services/services_state.hpp"
#include "talvenik/units.hpp"

namespace talvenik {

void services_reset() {
  ServicesState& state = services_state();
  // The numbers are gathered first: unit_close erases from the map.
  std::vector<int> connected;
  for (const auto& [unit, file] : state.units) connected.push_back(unit);
  // An unfinished replacement has a folder of 0 or more, so keep is false.
  for (int unit : connected) unit_close(unit, state.units.at(unit).replacement.folder < 0);
  state.arguments.clear();
  state.arguments_used = 0;
  state.last_read_failure.clear();
  state.editing.history.clear();
  state.editing.failure_told = false;
}

}  // namespace talvenik
