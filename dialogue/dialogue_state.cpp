/*
 * Holds the shared dialogue state and resets it together with the services.
 */
#include "talvenik/dialogue_state.hpp"

#include "console/services/services_state.hpp"

namespace talvenik {

DialogueState dialogue_state{};

void dialogue_reset() {
  dialogue_state = {};
  services_reset();
}

}  // namespace talvenik
