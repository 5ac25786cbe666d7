#pragma once
// Booking a captured piece: its name on the capture line, the troop counters, the wait for a key.
#include "core/game_state.h"

namespace rf {

void recordCapture(Game& g);

}  // namespace rf
