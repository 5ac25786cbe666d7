/*
 * Precomputes, for each square, the knight, king and pawn target sets and the empty-board rays
 * that rayAttacks later cuts at the first blocker.
 */
#include "engine/bitboard.h"

#include <cstdlib>

#include "engine/position.h"

namespace engine {

namespace {

// Distances 1 and 2 only make the L-shaped jump; 0 and 3..7 combine freely.
bool knightReaches(int dRow, int dCol) {
    const int r = std::abs(dRow), c = std::abs(dCol);
    if (r == 0 && c == 0) return false;
    // A distance of 1 demands a 2 and the reverse: (1, 2), (0, 3) and (4, 5) pass, (3, 1) fails.
    return !((r == 2 && c != 1) || (c == 2 && r != 1) || (r == 1 && c != 2) || (c == 1 && r != 2));
}

AttackTables buildTables() {
    // Steps follow the order of Direction; rayAttacks picks the nearest blocker by that order.
    constexpr int kRowStep[kDirections] = {+1, 0, +1, +1, -1, 0, -1, -1};
    constexpr int kColStep[kDirections] = {0, +1, +1, -1, 0, -1, -1, +1};
    AttackTables t;
    for (int from = 0; from < 64; ++from) {
        const int row = rowOf(from), col = colOf(from);
        for (int to = 0; to < 64; ++to) {
            const int dRow = rowOf(to) - row, dCol = colOf(to) - col;
            if (knightReaches(dRow, dCol)) t.knight[from] |= bit(to);
            if (to != from && std::abs(dRow) <= 1 && std::abs(dCol) <= 1) t.king[from] |= bit(to);
            // Index 0 captures towards higher rows, index 1 towards lower; Board::attackedBy looks
            // up the opposite side's entry to search backwards.
            if (std::abs(dCol) == 1 && dRow == +1) t.pawnCaptures[0][from] |= bit(to);
            if (std::abs(dCol) == 1 && dRow == -1) t.pawnCaptures[1][from] |= bit(to);
        }
        for (int dir = 0; dir < kDirections; ++dir) {
            for (int r = row + kRowStep[dir], c = col + kColStep[dir]; r >= 1 && r <= 8 && c >= 1 && c <= 8;
                 r += kRowStep[dir], c += kColStep[dir])
                t.rays[dir][from] |= bit(squareIndex(r, c));
        }
    }
    return t;
}

}  // namespace

const AttackTables& attackTables() {
    // Built on the first call, then shared.
    static const AttackTables tables = buildTables();
    return tables;
}

}  // namespace engine
