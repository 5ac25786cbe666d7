#pragma once
// The static evaluation: material, mobility and pawn progress, from the mover's point of view,
// a weighted sum of terms. The weights are tuned by self-play (rf_tune); evalWeights() holds the
// committed result.
#include <array>
#include <vector>

#include "engine/board.h"

namespace engine {

enum EvalTerm {
    kMaterial = 0,       // + kind - 1, pawn .. queen: pieces on the board
    kMobility = 5,       // + kind - 2, knight .. king: squares each piece could move to
    kPawnProgress = 10,  // + row - 2: pawns on their own rows 2..7, counted from their side
    kTempo = 16,         // the side to move
    kEvalTerms = 17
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
