/*
 * Plays out the captures on one square without changing the board. staticExchange lets the sides
 * take in turn, asking attackersOf who can still take and removing each capturer from its own
 * occupancy set. Gains are recorded going forward, then folded back into the mover's result.
 */
#include "engine/exchange.h"

#include <algorithm>

namespace engine {

Bitboard attackersOf(const Board& b, int square, int side, Bitboard occupied) {
    const AttackTables& t = attackTables();
    // A pawn of `side` takes on this square from where an opposing pawn standing here would take,
    // hence the flipped side index.
    Bitboard a = (t.knight[square] & b.pieces(side, Knight)) | (t.king[square] & b.pieces(side, King)) |
                 (t.pawnCaptures[side ^ 1][square] & b.pieces(side, Pawn));
    a |= bishopAttacks(t, square, occupied) & (b.pieces(side, Bishop) | b.pieces(side, Queen));
    a |= rookAttacks(t, square, occupied) & (b.pieces(side, Rook) | b.pieces(side, Queen));
    // The board's sets still hold pieces already spent in the exchange; this drops them.
    return a & occupied;
}

int staticExchange(const Board& b, Move m, const KindValues& values) {
    std::array<int, 34> gain{};
    int d = 0;
    gain[0] = values[kindOf(b.at(m.to))];
    int onSquare = values[m.promotion != 0 ? m.promotion : kindOf(b.at(m.from))];
    if (m.promotion != 0) gain[0] += values[m.promotion] - values[Pawn];
    Bitboard occupied = b.occupied() & ~bit(m.from);
    int side = b.them();
    while (d + 1 < static_cast<int>(gain.size())) {
        const Bitboard attackers = attackersOf(b, m.to, side, occupied);
        if (!attackers) break;
        int kind = Pawn;
        while (!(attackers & b.pieces(side, kind))) ++kind;
        if (kind == King && attackersOf(b, m.to, side ^ 1, occupied)) break;
        ++d;
        // With pawn 100 and rook 500, a rook taking a guarded pawn gives 100, then 500 - 100 =
        // 400; the fold returns -max(-100, 400) = -400.
        gain[d] = onSquare - gain[d - 1];
        onSquare = values[kind];
        occupied &= ~bit(lowestSquare(attackers & b.pieces(side, kind)));
        side ^= 1;
    }
    // Each side may stop taking back when that pays it better.
    for (; d > 0; --d) gain[d - 1] = -std::max(-gain[d - 1], gain[d]);
    return gain[0];
}

}  // namespace engine
