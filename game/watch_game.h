#pragma once
// Watching a game file: its moves played on the board by the computer's hands, the cursor walking
// to each piece and target as the computer's does, until the file ends.
#include <vector>

#include "game/computer_player.h"
#include "record/move_text.h"

namespace rf {

// The computer's choice that plays `moves` in order, one each turn; none once they are played.
MoveChooser recordedMoves(std::vector<RecordedMove> moves);

// Starts the screen, the pictures and the delay unit, binds the arrows and Enter, and plays the
// game that `g.events` sets up and `g.computer` moves (seats on both sides, choosing by
// recordedMoves). A game that ends with a king taken ends the program after its scene and
// statistics; otherwise the board stays until "Q".
[[noreturn]] void watchGame(Game& g);

}  // namespace rf
