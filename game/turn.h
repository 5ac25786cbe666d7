#pragma once
// One turn: the side to move chooses a piece with the cursor, and the piece's move routine plays it.
#include "core/game_state.h"

namespace rf {

void playTurn(Game& g);

}  // namespace rf
