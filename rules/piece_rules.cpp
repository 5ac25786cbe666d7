/*
 * Judges a move from the two grids and its two squares, without changing the board. judgeMove
 * hands it to the verdict of the given kind. Bishop, rook and queen first rule out a wrong shape
 * and an own piece on the target, then walk the path and let afterPathCheck turn the flag into a
 * verdict. The flag must be 0 on entry: the path checks only raise it, so a leftover 1 would
 * refuse a clear move.
 */
#include "rules/piece_rules.h"

#include <cstdlib>

namespace rf {

namespace {

bool occupied(const MoveQuery& q, int row, int col) { return q.pieceGrid[row][col] > 0; }

// Walks i = 1 .. n along (rowStep, colStep) from the origin; flags the first occupied square.
void walkPath(const MoveQuery& q, int n, int rowStep, int colStep, float& pathBlocked) {
    // Callers pass the distance less one, so the target itself is not looked at and a capture
    // stays possible. A rook going from (1,1) to (1,4) gives n = 2 and looks at (1,2) and (1,3); a
    // neighbouring target gives 0 and no pass.
    for (int i = 1; i <= n; ++i) {
        if (occupied(q, q.fromRow + i * rowStep, q.fromCol + i * colStep)) {
            pathBlocked = 1;
            return;
        }
    }
}

// Turns a distance into a step of -1, 0 or 1: for -5 it is 0 - 1 = -1.
int sign(int v) { return (v > 0) - (v < 0); }

// A blocked path refuses the move and clears the flag; otherwise the king or an ordinary move.
Verdict afterPathCheck(const MoveQuery& q, float& pathBlocked) {
    // Clearing the flag here lets the next judgement that shares the variable start from 0.
    if (pathBlocked == 1) {
        pathBlocked = 0;
        return Verdict::Refused;
    }
    return q.targetIsOpponentKing() ? Verdict::KingHandOff : Verdict::Committed;
}

}  // namespace

// Counts its steps by rows alone, so the caller must have found both distances equal; otherwise
// the walk would miss the target and could leave the board.
void checkDiagonalPath(const MoveQuery& q, float& pathBlocked) {
    if (q.dRow() == 0 || q.dCol() == 0) return;
    walkPath(q, std::abs(q.dRow()) - 1, sign(q.dRow()), sign(q.dCol()), pathBlocked);
}

void checkRowPath(const MoveQuery& q, float& pathBlocked) {
    if (q.dRow() != 0) return;
    walkPath(q, std::abs(q.dCol()) - 1, 0, sign(q.dCol()), pathBlocked);
}

void checkColumnPath(const MoveQuery& q, float& pathBlocked) {
    if (q.dCol() != 0) return;
    walkPath(q, std::abs(q.dRow()) - 1, sign(q.dRow()), 0, pathBlocked);
}

Verdict pawnVerdict(const MoveQuery& q) {
    const int dRow = q.dRow();
    const int absCol = std::abs(q.dCol());
    const bool targetEmpty = q.targetKind() == 0;
    const bool opponentPiece = q.targetKind() > 0 && !q.targetIsOwn();
    // Side 1 goes down the board (rows grow), side 2 up; each side's rules are tried only for it.
    struct Side {
        float colour;
        int forward;
        int doubleFrom, doubleTo;
    };
    const Side sides[] = {{q.player1Color, +1, 2, 4}, {q.player2Color, -1, 7, 5}};
    for (const Side& s : sides) {
        if (q.currentColor != s.colour) continue;
        // The king is taken before the capture rule could commit onto its square.
        if (dRow == s.forward && absCol == 1 && q.targetIsOpponentKing()) return Verdict::KingHandOff;
        // The double step needs both squares empty: side 1 goes from row 2 to 4 past 2 + 1 = 3,
        // side 2 from 7 to 5 past 7 - 1 = 6.
        if (q.toRow == s.doubleTo && q.fromRow == s.doubleFrom && q.dCol() == 0 &&
            q.pieceGrid[s.doubleTo][q.toCol] == 0 && q.pieceGrid[s.doubleFrom + s.forward][q.toCol] == 0)
            return Verdict::Committed;
        // Straight ahead needs an empty target, so a pawn cannot capture forwards; the diagonal
        // step below needs an opponent's piece there.
        if (dRow == s.forward && q.dCol() == 0 && targetEmpty) return Verdict::Committed;
        if (dRow == s.forward && absCol == 1 && opponentPiece) return Verdict::Committed;
    }
    return Verdict::Refused;
}

Verdict knightVerdict(const MoveQuery& q) {
    if (q.targetIsOwn()) return Verdict::Refused;
    const int r = std::abs(q.dRow());
    const int c = std::abs(q.dCol());
    // Distances 1 and 2 only make the L-shaped jump; 0 and 3..7 combine freely (the wider jumps).
    if ((r == 2 && c != 1) || (c == 2 && r != 1) || (r == 1 && c != 2) || (c == 1 && r != 2)) return Verdict::Refused;
    // Own pieces were refused at the top, so a king found here is the opponent's.
    return q.targetKind() == King ? Verdict::KingHandOff : Verdict::Committed;
}

Verdict kingVerdict(const MoveQuery& q) {
    if (q.targetIsOwn()) return Verdict::Refused;
    // With at most one step each way there is no square in between, hence no path check.
    if (std::abs(q.dRow()) > 1 || std::abs(q.dCol()) > 1) return Verdict::Refused;
    return q.targetIsOpponentKing() ? Verdict::KingHandOff : Verdict::Committed;
}

Verdict bishopVerdict(const MoveQuery& q, float& pathBlocked) {
    if (std::abs(q.dCol()) != std::abs(q.dRow())) return Verdict::Refused;
    if (q.targetIsOwn()) return Verdict::Refused;
    checkDiagonalPath(q, pathBlocked);
    return afterPathCheck(q, pathBlocked);
}

Verdict rookVerdict(const MoveQuery& q, float& pathBlocked) {
    if (q.dRow() != 0 && q.dCol() != 0) return Verdict::Refused;
    if (q.targetIsOwn()) return Verdict::Refused;
    // One distance is 0 by now, so a move that does not stay in its row stays in its column.
    if (q.dRow() == 0)
        checkRowPath(q, pathBlocked);
    else
        checkColumnPath(q, pathBlocked);
    return afterPathCheck(q, pathBlocked);
}

Verdict queenVerdict(const MoveQuery& q, float& pathBlocked) {
    if (q.targetIsOwn()) return Verdict::Refused;
    if (std::abs(q.dCol()) == std::abs(q.dRow()))
        checkDiagonalPath(q, pathBlocked);
    else if (q.dRow() == 0)
        checkRowPath(q, pathBlocked);
    else if (q.dCol() == 0)
        checkColumnPath(q, pathBlocked);
    else
        return Verdict::Refused;
    return afterPathCheck(q, pathBlocked);
}

Verdict judgeMove(int kind, const MoveQuery& q, float& pathBlocked) {
    switch (kind) {
        case Pawn: return pawnVerdict(q);
        case Knight: return knightVerdict(q);
        case Bishop: return bishopVerdict(q, pathBlocked);
        case Rook: return rookVerdict(q, pathBlocked);
        case Queen: return queenVerdict(q, pathBlocked);
        case King: return kingVerdict(q);
        default: return Verdict::Refused;
    }
}

}  // namespace rf
