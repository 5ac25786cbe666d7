#pragma once
// A new game: owners, troop counters and the cursor reset, the start position drawn.
#include "core/game_state.h"

namespace rf {

void newGame(Game& g);

}  // namespace rf
