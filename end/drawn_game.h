#pragma once
// The end of a drawn game and the answer to a refused offer, in the message rows above the board.
// A draw leaves the records as a game left with "Q" does: only a king taken counts there.
#include "core/draw_rules.h"
#include "core/game_over.h"
#include "core/game_state.h"

namespace rf {

// Tells the record, shows the draw's line until a key is pressed and ends the game (GameOver):
// the main menu follows.
[[noreturn]] void endInDraw(Game& g, DrawReason reason);

// "DRAW REFUSED" until a key is pressed; the rows are then blank for the turn to go on.
void showDrawRefused(Game& g);

}  // namespace rf
