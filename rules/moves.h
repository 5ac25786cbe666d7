#pragma once
// The move routines of the six kinds of piece, called by playTurn for the piece under the cursor.
#include "core/game_state.h"

namespace rf {

void movePawn(Game& g);
void moveKnight(Game& g);
void moveBishop(Game& g);
void moveRook(Game& g);
void moveQueen(Game& g);
void moveKing(Game& g);
void choosePromotion(Game& g);

}  // namespace rf
