#include "engine/eval.h"

namespace engine {

namespace {

// Checked by rf_tune (tools/tune_main.cpp): in self-play at 3000 nodes a move no single weight
// raised or lowered by its step beat these by enough to be kept (54% of 400 games, then 53% of
// 800); fits of the weights to game results lost to them.
constexpr EvalWeights kTuned = {{
    100, 600, 330, 500, 900,  // material
    4, 4, 3, 2, 1,            // mobility
    0, 5, 10, 20, 40, 70,     // pawn progress
    10,                       // tempo
}};

// Calls add(term, count) for every term of `side`.
template <class Add>
void forEachTerm(const Board& b, int side, Add&& add) {
    const AttackTables& t = attackTables();
    const Bitboard own = b.sidePieces(side);
    const Bitboard occ = b.occupied();
    for (int kind = Pawn; kind <= Queen; ++kind) add(kMaterial + kind - Pawn, popCount(b.pieces(side, kind)));
    auto mobility = [&](int kind, Bitboard reach) { add(kMobility + kind - Knight, popCount(reach & ~own)); };
    for (Bitboard p = b.pieces(side, Knight); p; p &= p - 1) mobility(Knight, t.knight[lowestSquare(p)]);
    for (Bitboard p = b.pieces(side, Bishop); p; p &= p - 1) mobility(Bishop, bishopAttacks(t, lowestSquare(p), occ));
    for (Bitboard p = b.pieces(side, Rook); p; p &= p - 1) mobility(Rook, rookAttacks(t, lowestSquare(p), occ));
    for (Bitboard p = b.pieces(side, Queen); p; p &= p - 1) {
        const int s = lowestSquare(p);
        mobility(Queen, bishopAttacks(t, s, occ) | rookAttacks(t, s, occ));
    }
    for (Bitboard p = b.pieces(side, King); p; p &= p - 1) mobility(King, t.king[lowestSquare(p)]);
    for (Bitboard p = b.pieces(side, Pawn); p; p &= p - 1) {
        const int row = rowOf(lowestSquare(p));
        const int progress = side == 0 ? row : 9 - row;  // 2..7 for a pawn that can still move
        if (progress >= 2 && progress <= 7) add(kPawnProgress + progress - 2, 1);
    }
}

}  // namespace

const char* evalTermName(int term) {
    static const char* const kNames[kEvalTerms] = {
        "pawn",           "knight",          "bishop",          "rook",
        "queen",          "knight mobility", "bishop mobility", "rook mobility",
        "queen mobility", "king mobility",   "pawn on row 2",   "pawn on row 3",
        "pawn on row 4",  "pawn on row 5",   "pawn on row 6",   "pawn on row 7",
        "tempo"};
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
