#pragma once
// The per-game troop counters of GameStats, looked up by side (1 or 2) and kind. Side 2's pawns
// are the one integer counter; only this lookup knows it.
#include "core/game_state.h"

namespace rf {

// How many pieces of each kind a side has at the start of a game.
constexpr float startingTroops(int kind) { return kStandardTroops[1][kind]; }

float troopsLeft(const GameStats& st, int side, int kind);
void setTroopsLeft(GameStats& st, int side, int kind, float count);
void loseTroop(GameStats& st, int side, int kind);  // one piece fewer

// What `side` caught of a kind: the opponent's count when the game began minus what it has left.
float troopsCaught(const GameState& s, int side, int kind);

}  // namespace rf
