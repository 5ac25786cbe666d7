#include "engine/eval.h"

namespace engine {

namespace {

// Tuned by rf_tune (self-play); see tools/tune_main.cpp.
constexpr EvalWeights kTuned = {
    {100, 600, 330, 500, 900, 0},
    {0, 4, 4, 3, 2, 1},
    {0, 5, 10, 20, 40, 70},
    10,
};

int sideScore(const Board& b, int side, const EvalWeights& w) {
    const AttackTables& t = attackTables();
    const Bitboard own = b.sidePieces(side);
    const Bitboard occ = b.occupied();
    int score = 0;
    for (int kind = Pawn; kind <= Queen; ++kind) score += w.material[kind - 1] * popCount(b.pieces(side, kind));
    for (Bitboard p = b.pieces(side, Pawn); p; p &= p - 1) {
        const int row = rowOf(lowestSquare(p));
        const int progress = side == 0 ? row : 9 - row;  // 2..7 for a pawn that can still move
        if (progress >= 2 && progress <= 7) score += w.pawnProgress[progress - 2];
    }
    for (Bitboard p = b.pieces(side, Knight); p; p &= p - 1)
        score += w.mobility[Knight - 1] * popCount(t.knight[lowestSquare(p)] & ~own);
    for (Bitboard p = b.pieces(side, Bishop); p; p &= p - 1)
        score += w.mobility[Bishop - 1] * popCount(bishopAttacks(t, lowestSquare(p), occ) & ~own);
    for (Bitboard p = b.pieces(side, Rook); p; p &= p - 1)
        score += w.mobility[Rook - 1] * popCount(rookAttacks(t, lowestSquare(p), occ) & ~own);
    for (Bitboard p = b.pieces(side, Queen); p; p &= p - 1) {
        const int s = lowestSquare(p);
        score += w.mobility[Queen - 1] * popCount((bishopAttacks(t, s, occ) | rookAttacks(t, s, occ)) & ~own);
    }
    for (Bitboard p = b.pieces(side, King); p; p &= p - 1)
        score += w.mobility[King - 1] * popCount(t.king[lowestSquare(p)] & ~own);
    return score;
}

}  // namespace

std::vector<int*> EvalWeights::fields() {
    std::vector<int*> f;
    for (int i = 0; i < 5; ++i) f.push_back(&material[i]);
    for (int i = 1; i < 6; ++i) f.push_back(&mobility[i]);
    for (int i = 0; i < 6; ++i) f.push_back(&pawnProgress[i]);
    f.push_back(&tempo);
    return f;
}

std::vector<std::string> EvalWeights::fieldNames() {
    return {"pawn",          "knight",        "bishop",        "rook",          "queen",
            "knight mob",    "bishop mob",    "rook mob",      "queen mob",     "king mob",
            "pawn row 2",    "pawn row 3",    "pawn row 4",    "pawn row 5",    "pawn row 6",
            "pawn row 7",    "tempo"};
}

const EvalWeights& evalWeights() { return kTuned; }

int evaluate(const Board& b, const EvalWeights& w) {
    return sideScore(b, b.us(), w) - sideScore(b, b.them(), w) + w.tempo;
}

}  // namespace engine
