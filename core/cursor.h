#pragma once
// The cursor on the board: walking it with the cursor keys, and choosing a move's target with it.
#include <string>

#include "core/game_state.h"

namespace rf {

bool isCursorKey(const KeyBindings& k, const std::string& key);
void moveCursor(Game& g, const std::string& key);
// Walks the cursor until enter, then adds the turn's time to the mover's total.
void selectTarget(Game& g);

}  // namespace rf
