#pragma once
// The rules of each kind of piece, apart from any screen: given the board and a move, say whether
// the move is refused, carried out, or ends the game by taking the opponent's king.
#include "core/game_state.h"

namespace rf {

enum class Verdict { Refused, Committed, KingHandOff };

// A move as the rules see it: both grids, the sides' colour codes, origin and target (board
// squares 1..8). The origin differs from the target; the protocol has refused that case already.
struct MoveQuery {
    const Grid& pieceGrid;
    const Grid& ownerGrid;
    int currentColor;    // the mover
    float player1Color;  // side 1 moves towards higher rows
    float player2Color;
    int fromRow, fromCol;
    int toRow, toCol;

    int dRow() const { return toRow - fromRow; }
    int dCol() const { return toCol - fromCol; }
    int16_t targetKind() const { return pieceGrid[toRow][toCol]; }
    int16_t targetOwner() const { return ownerGrid[toRow][toCol]; }
    bool targetIsOwn() const { return targetOwner() == currentColor; }
    bool targetIsOpponentKing() const { return targetKind() == King && !targetIsOwn(); }
};

// Path checks of the line-moving pieces: look at the squares strictly between origin and target
// and set `pathBlocked` to 1 at the first occupied one. They never set it to 0.
void checkDiagonalPath(const MoveQuery& q, float& pathBlocked);
void checkRowPath(const MoveQuery& q, float& pathBlocked);
void checkColumnPath(const MoveQuery& q, float& pathBlocked);

// One verdict per kind. The line pieces run their path checks through `pathBlocked` and put it
// back to 0 when a blocked path refuses the move.
Verdict pawnVerdict(const MoveQuery& q);
Verdict knightVerdict(const MoveQuery& q);
Verdict kingVerdict(const MoveQuery& q);
Verdict bishopVerdict(const MoveQuery& q, float& pathBlocked);
Verdict rookVerdict(const MoveQuery& q, float& pathBlocked);
Verdict queenVerdict(const MoveQuery& q, float& pathBlocked);

// The verdict of the rules of `kind` (Pawn..King) on the move; Refused for any other kind.
Verdict judgeMove(int kind, const MoveQuery& q, float& pathBlocked);

}  // namespace rf
