#pragma once
// One turn: choosing a piece, choosing a target, walking the cursor.
#include <string>

#include "core/game_state.h"

namespace rf {

void playTurn(Game& g);
void selectTarget(Game& g);
void moveCursor(Game& g, const std::string& key);

}  // namespace rf
