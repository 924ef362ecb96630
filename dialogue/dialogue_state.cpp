/*
 * Holds state that outlives single calls, such as clock_unit_connected.
 */
#include "talvenik/dialogue_state.hpp"

namespace talvenik {

DialogueState dialogue_state{};

}  // namespace talvenik
