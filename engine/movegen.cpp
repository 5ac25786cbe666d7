/*
 * Turns a position into its list of moves, with bitboards giving each piece's target squares.
 * Pawns go first because their steps, captures and promotions need their own rules; the other
 * kinds mask their attack sets with the allowed targets. Nothing here tests whether the mover's
 * king can be taken afterwards. The functions taking a Position build a temporary Board, while the
 * sequence count makes and unmakes moves on a single one.
 */
#include "engine/movegen.h"

#include "engine/move_list.h"

namespace engine {

namespace {

// Each round clears the lowest set bit, so targets 0b10100 give squares 2 and 4, in that order.
void addTargets(MoveList& list, int from, Bitboard targets) {
    for (; targets; targets &= targets - 1) list.add(from, lowestSquare(targets));
}

// A pawn reaching the far row becomes one of four kinds; taking the king there is no promotion.
void addPawnMove(const Board& b, MoveList& list, int from, int to, Generate what) {
    const bool farRow = rowOf(to) == 8 || rowOf(to) == 1;
    if (!farRow || kindOf(b.at(to)) == King) {
        // Drops plain steps in Tactical mode, so the caller can pass captures and steps alike.
        if (what == Generate::All || b.at(to) != 0) list.add(from, to);
        return;
    }
    for (int8_t kind : kPromotionKinds) {
        // Only promotions without a capture are thinned out; one that captures keeps all four
        // kinds.
        if (what == Generate::Tactical && b.at(to) == 0 && kind != Queen && kind != Knight) continue;
        list.add(from, to, kind);
    }
}

void generatePawnMoves(const Board& b, MoveList& list, Generate what) {
    const AttackTables& t = attackTables();
    const int us = b.us();
    const Bitboard empty = ~b.occupied();
    const Bitboard enemies = b.sidePieces(b.them());
    const int forward = us == 0 ? 8 : -8;
    const int doubleFromRow = us == 0 ? 2 : 7;
    for (Bitboard pawns = b.pieces(us, Pawn); pawns; pawns &= pawns - 1) {
        const int from = lowestSquare(pawns);
        for (Bitboard caps = t.pawnCaptures[us][from] & enemies; caps; caps &= caps - 1)
            addPawnMove(b, list, from, lowestSquare(caps), what);
        const int to = from + forward;
        // The range test must come before bit(to): a side 0 pawn on square 60 would step to 68.
        // Captures are already listed, so a blocked pawn keeps them.
        if (to < 0 || to > 63 || !(empty & bit(to))) continue;
        addPawnMove(b, list, from, to, what);
        // The square in front is known to be empty here, so only the second needs a test: from 12
        // over 20 to 28.
        if (what == Generate::All && rowOf(from) == doubleFromRow && (empty & bit(to + forward)))
            list.add(from, to + forward);
    }
}

}  // namespace

void generateMoves(const Board& b, MoveList& list, Generate what) {
    const AttackTables& t = attackTables();
    const int us = b.us();
    const Bitboard occ = b.occupied();
    const Bitboard allowed = what == Generate::All ? ~b.sidePieces(us) : b.sidePieces(b.them());
    generatePawnMoves(b, list, what);
    for (Bitboard p = b.pieces(us, Knight); p; p &= p - 1) {
        const int from = lowestSquare(p);
        addTargets(list, from, t.knight[from] & allowed);
    }
    for (Bitboard p = b.pieces(us, Bishop); p; p &= p - 1) {
        const int from = lowestSquare(p);
        addTargets(list, from, bishopAttacks(t, from, occ) & allowed);
    }
    for (Bitboard p = b.pieces(us, Rook); p; p &= p - 1) {
        const int from = lowestSquare(p);
        addTargets(list, from, rookAttacks(t, from, occ) & allowed);
    }
    for (Bitboard p = b.pieces(us, Queen); p; p &= p - 1) {
        const int from = lowestSquare(p);
        addTargets(list, from, (bishopAttacks(t, from, occ) | rookAttacks(t, from, occ)) & allowed);
    }
    for (Bitboard p = b.pieces(us, King); p; p &= p - 1) {
        const int from = lowestSquare(p);
        addTargets(list, from, t.king[from] & allowed);
    }
}

std::vector<Move> legalMoves(const Position& p) {
    MoveList list;
    generateMoves(Board(p), list);
    return {list.moves.begin(), list.moves.begin() + list.size};
}

Position applyMove(const Position& p, Move m) {
    Board b(p);
    b.make(m);
    return b.position();
}

bool takesKing(const Position& p, Move m) {
    const int8_t target = p.board[m.to];
    return kindOf(target) == King && sideOf(target) != 0 && sideOf(target) != p.sideToMove;
}

namespace {

uint64_t perftOn(Board& b, int depth) {
    MoveList list;
    generateMoves(b, list);
    // Counts the last ply without making its moves, king captures included; the loop below skips
    // those because nothing follows them.
    if (depth == 1) return static_cast<uint64_t>(list.size);
    uint64_t total = 0;
    for (int i = 0; i < list.size; ++i) {
        const Move m = list.moves[i];
        if (kindOf(b.at(m.to)) == King) continue;  // the game ends here: no longer sequence goes on from it
        const Undo u = b.make(m);
        total += perftOn(b, depth - 1);
        b.unmake(m, u);
    }
    return total;
}

}  // namespace

uint64_t perft(const Position& p, int depth) {
    // Also guards perftOn, whose recursion ends at depth 1 and would run past it from 0.
    if (depth <= 0) return 1;
    Board b(p);
    return perftOn(b, depth);
}

}  // namespace engine
