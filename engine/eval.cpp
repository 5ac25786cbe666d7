#include "engine/eval.h"

#include <algorithm>

namespace engine {

namespace {

// Checked by rf_tune (tools/tune_main.cpp) in self-play at 3000 nodes: no single weight raised
// or lowered by its step beat these by enough to be kept (54% of 400 games), nor did the steps
// that did best one by one, taken together (53% of 1600); tuning the king and pawn-structure
// weights up from nothing found less. Against the same weights without those terms they take
// 57.7% of 800 games at 20000 nodes.
constexpr EvalWeights kTuned = {{
    100, 600, 330, 500, 900,      // material
    4,   4,   3,   2,   1,        // mobility
    0,   5,   10,  20,  40,  70,  // pawn progress
    10,                           // tempo
    6,   4,                       // attacks on the opponent's king ring
    -2,  10,                      // own king: knight exposure, pawn shelter
    -15, -10, 10,  8,             // doubled, isolated, passed pawns, passed progress
    30,                           // bishop pair
}};

// The squares of the columns next to `col` (1..8), on every row.
Bitboard neighbourColumns(int col) {
    Bitboard m = 0;
    if (col > 1) m |= kColumn1 << (col - 2);
    if (col < 8) m |= kColumn1 << col;
    return m;
}

// The squares on rows beyond `row` as seen from side index `side` (towards row 8 for side 1).
Bitboard rowsAhead(int side, int row) {
    return side == 0 ? (row >= 8 ? 0 : ~Bitboard{0} << (8 * row)) : (bit(8 * (row - 1)) - 1);
}

// Calls add(term, count) for every term of `side`.
template <class Add>
void forEachTerm(const Board& b, int side, Add&& add) {
    const AttackTables& t = attackTables();
    const Bitboard own = b.sidePieces(side);
    const Bitboard occ = b.occupied();
    const int enemy = side ^ 1;
    for (int kind = Pawn; kind <= Queen; ++kind) add(kMaterial + kind - Pawn, popCount(b.pieces(side, kind)));
    if (popCount(b.pieces(side, Bishop)) >= 2) add(kBishopPair, 1);
    const int theirKing = b.kingSquare(enemy);
    const Bitboard ring = theirKing >= 0 ? t.king[theirKing] | bit(theirKing) : 0;
    auto mobility = [&](int kind, Bitboard reach) {
        add(kMobility + kind - Knight, popCount(reach & ~own));
        if (kind != King) add(kind == Knight ? kKnightsAtKing : kLinesAtKing, popCount(reach & ring));
    };
    for (Bitboard p = b.pieces(side, Knight); p; p &= p - 1) mobility(Knight, t.knight[lowestSquare(p)]);
    for (Bitboard p = b.pieces(side, Bishop); p; p &= p - 1) mobility(Bishop, bishopAttacks(t, lowestSquare(p), occ));
    for (Bitboard p = b.pieces(side, Rook); p; p &= p - 1) mobility(Rook, rookAttacks(t, lowestSquare(p), occ));
    for (Bitboard p = b.pieces(side, Queen); p; p &= p - 1) {
        const int s = lowestSquare(p);
        mobility(Queen, bishopAttacks(t, s, occ) | rookAttacks(t, s, occ));
    }
    for (Bitboard p = b.pieces(side, King); p; p &= p - 1) mobility(King, t.king[lowestSquare(p)]);
    const Bitboard ownPawns = b.pieces(side, Pawn), theirPawns = b.pieces(enemy, Pawn);
    for (Bitboard p = ownPawns; p; p &= p - 1) {
        const int s = lowestSquare(p), row = rowOf(s), col = colOf(s);
        const int progress = side == 0 ? row : 9 - row;  // 2..7 for a pawn that can still move
        if (progress >= 2 && progress <= 7) add(kPawnProgress + progress - 2, 1);
        const Bitboard column = kColumn1 << (col - 1), ahead = rowsAhead(side, row);
        if (ownPawns & column & ahead) add(kDoubledPawns, 1);
        if (!(ownPawns & neighbourColumns(col))) add(kIsolatedPawns, 1);
        if (!(theirPawns & (column | neighbourColumns(col)) & ahead)) {
            add(kPassedPawns, 1);
            add(kPassedProgress, std::max(0, progress - 2));
        }
    }
    const int ownKing = b.kingSquare(side);
    if (ownKing >= 0) {
        if (b.pieces(enemy, Knight)) add(kKingKnightExposure, popCount(t.knight[ownKing] & ~own));
        const int front = rowOf(ownKing) + (side == 0 ? 1 : -1);
        if (front >= 1 && front <= 8) {
            const Bitboard frontRow = rowMask(front);
            const Bitboard files = (kColumn1 << (colOf(ownKing) - 1)) | neighbourColumns(colOf(ownKing));
            add(kPawnShelter, popCount(ownPawns & frontRow & files));
        }
    }
}

}  // namespace

const char* evalTermName(int term) {
    static const char* const kNames[kEvalTerms] = {"pawn",
                                                   "knight",
                                                   "bishop",
                                                   "rook",
                                                   "queen",
                                                   "knight mobility",
                                                   "bishop mobility",
                                                   "rook mobility",
                                                   "queen mobility",
                                                   "king mobility",
                                                   "pawn on row 2",
                                                   "pawn on row 3",
                                                   "pawn on row 4",
                                                   "pawn on row 5",
                                                   "pawn on row 6",
                                                   "pawn on row 7",
                                                   "tempo",
                                                   "knights at king",
                                                   "lines at king",
                                                   "king knight exposure",
                                                   "pawn shelter",
                                                   "doubled pawns",
                                                   "isolated pawns",
                                                   "passed pawns",
                                                   "passed progress",
                                                   "bishop pair"};
    return term >= 0 && term < kEvalTerms ? kNames[term] : "";
}

const EvalWeights& evalWeights() { return kTuned; }

int evaluate(const Board& b, const EvalWeights& w) {
    int score = w.weight[kTempo];
    forEachTerm(b, b.us(), [&](int term, int n) { score += w.weight[term] * n; });
    forEachTerm(b, b.them(), [&](int term, int n) { score -= w.weight[term] * n; });
    return score;
}

std::array<int, kEvalTerms> evalTerms(const Board& b) {
    std::array<int, kEvalTerms> terms{};
    forEachTerm(b, b.us(), [&](int term, int n) { terms[term] += n; });
    forEachTerm(b, b.them(), [&](int term, int n) { terms[term] -= n; });
    terms[kTempo] = 1;
    return terms;
}

}  // namespace engine
