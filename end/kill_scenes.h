#pragma once
// The king-kill scenes, one per kind of killing piece; each ends with finishGame, never returning.
#include "core/game_state.h"

namespace rf {

[[noreturn]] void killByPawn(Game& g);
[[noreturn]] void killByKnight(Game& g);
[[noreturn]] void killByBishop(Game& g);
[[noreturn]] void killByRook(Game& g);
[[noreturn]] void killByQueen(Game& g);
[[noreturn]] void killByKing(Game& g);

// The scene of a killing kind (Pawn..King); what Game::killSceneOf is set to.
KillScene killScene(int kind);

}  // namespace rf
