#pragma once
// The protocol every move routine follows: turn check, pick-up, target choice, the kind's rules,
// then a refusal, the king-kill scene of the moving kind, or the commit that passes the turn.
#include "core/game_state.h"
#include "rules/piece_rules.h"

namespace rf {

// The rules' view of the move in progress (origin fromRow/fromCol, target at the cursor).
MoveQuery currentMove(const GameState& s);

// The capture line of a kind for the side to move, e.g. "player 1 ROOK caught player 2".
std::string captureLine(const GameState& s, int kind);
// The text column on row 1 where that line starts: 3 for the rook and the king, else 2.
int captureColumn(int kind);

// Plays the protocol for the piece of `kind` under the cursor. True when the move was carried
// out (the turn has passed); false after a wrong piece or a refusal. Taking the king plays the
// king-kill scene, which does not return: the finished game unwinds by GameOver.
bool playMove(Game& g, int kind);

}  // namespace rf
