#pragma once
// The winner line, the statistics screen and the update of the records after a king is taken.
#include "core/game_state.h"

namespace rf {

void finishGame(Game& g);

}  // namespace rf
