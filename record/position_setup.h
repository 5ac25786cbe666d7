#pragma once
// A position put on the game's board: the grids, the side to move and the troop counters, the
// board drawn as the standard start is drawn.
#include "core/game_state.h"
#include "engine/position.h"
#include "record/replay.h"

namespace rf {

// The grids and the side to move of `p` (in the sides' present colours), the troop counters
// `troops`, and the board drawn from the grids.
void setUpPosition(Game& g, const engine::Position& p, const Troops& troops);

// Clears the screen and draws the squares and every piece of the grids: side 1's pieces one pixel
// lower than side 2's, as the standard start draws them.
void drawBoardFromGrids(Game& g);

void setTroops(GameStats& st, const Troops& troops);

}  // namespace rf
