#pragma once
// Which side is to move: the side whose colour code equals currentColor.
#include "core/game_state.h"

namespace rf {

// Side 1 when currentColor is side 1's colour, else side 2: the side a message names, whose clock
// runs and who is credited with a kill.
inline int sideToMove(const GameState& s) { return s.currentColor == s.player1Color ? 1 : 2; }

// Whether currentColor is that side's colour. With both sides in one colour both are to move, and
// routines that draw or book for each side ask each side on its own.
inline bool isToMove(const GameState& s, int side) {
    return s.currentColor == (side == 1 ? s.player1Color : s.player2Color);
}

}  // namespace rf
