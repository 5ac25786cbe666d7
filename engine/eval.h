#pragma once
// The static evaluation: material, mobility and pawn progress, from the mover's point of view.
// The weights are tuned by self-play (rf_tune); evalWeights() holds the committed result.
#include <array>
#include <string>
#include <vector>

#include "engine/board.h"

namespace engine {

struct EvalWeights {
    std::array<int, 6> material{};     // [kind - 1] for pawn .. queen
    std::array<int, 6> mobility{};     // per reachable square, [kind - 1] for knight .. king (pawn unused)
    std::array<int, 6> pawnProgress{}; // a pawn on its rows 2..7 counted from its own side
    int tempo = 0;                     // for the side to move

    // The weights as one flat list, the order the tuner works in, with a name for each.
    std::vector<int*> fields();
    static std::vector<std::string> fieldNames();
};

const EvalWeights& evalWeights();

int evaluate(const Board& b, const EvalWeights& w);

}  // namespace engine
