#pragma once
// The king-kill scenes, one per kind of killing piece; each ends with finishGame.
#include "core/game_state.h"

namespace rf {

void killByPawn(Game& g);
void killByKnight(Game& g);
void killByBishop(Game& g);
void killByRook(Game& g);
void killByQueen(Game& g);
void killByKing(Game& g);

}  // namespace rf
