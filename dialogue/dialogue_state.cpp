#include "dialogue/dialogue_state.hpp"

namespace talvenik {

DialogueState dialogue_state{};

}  // namespace talvenik
