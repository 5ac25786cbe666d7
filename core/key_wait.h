#pragma once
#include "core/game_state.h"

namespace rf {

// Polls until a key is pressed (anything but "" and the single NUL) and returns it.
std::string waitForAnyKey(Game& g);

}  // namespace rf
