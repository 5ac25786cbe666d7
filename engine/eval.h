#pragma once
// The static evaluation: material, mobility, pawn progress and structure, and the safety of the
// kings, from the mover's point of view, a weighted sum of terms. The weights are tuned by
// self-play (rf_tune); evalWeights() holds the committed result.
#include <array>
#include <vector>

#include "engine/board.h"

namespace engine {

enum EvalTerm {
    kMaterial = 0,       // + kind - 1, pawn .. queen: pieces on the board
    kMobility = 5,       // + kind - 2, knight .. king: squares each piece could move to
    kPawnProgress = 10,  // + row - 2: pawns on their own rows 2..7, counted from their side
    kTempo = 16,         // the side to move
    // The opponent's king: squares of its ring (its own square and the eight around it) that
    // the side's knights, and its bishops, rooks and queens, could move to.
    kKnightsAtKing = 17,
    kLinesAtKing = 18,
    // The side's own king: the squares a knight could take it from (the long jumps make a king
    // near an edge easy to reach), counted while the opponent has a knight; and its own pawns
    // on the three squares in front of it.
    kKingKnightExposure = 19,
    kPawnShelter = 20,
    kDoubledPawns = 21,    // pawns behind another of their side in the same column
    kIsolatedPawns = 22,   // pawns with no pawn of their side in a neighbouring column
    kPassedPawns = 23,     // pawns no opposing pawn can stop or take on their way
    kPassedProgress = 24,  // the rows those pawns have already come, as for kPawnProgress
    kBishopPair = 25,
    kEvalTerms = 26
};

struct EvalWeights {
    std::array<int, kEvalTerms> weight{};
};

const char* evalTermName(int term);
const EvalWeights& evalWeights();

int evaluate(const Board& b, const EvalWeights& w);
// The terms one by one, the mover's count minus the opponent's: evaluate() is their sum weighted.
std::array<int, kEvalTerms> evalTerms(const Board& b);

}  // namespace engine
