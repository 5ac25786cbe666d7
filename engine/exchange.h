#pragma once
// The static exchange on one square: what a capture wins once both sides have taken back on it
// with their least valuable pieces for as long as that pays. Orders captures and lets the
// quiescence search skip those that lose material.
#include <array>

#include "engine/board.h"
#include "engine/move.h"

namespace engine {

// The value of each kind (index 0 unused); the king's is more than all the others together.
using KindValues = std::array<int, 7>;

// Every piece of `side` within `occupied` that could take on `square`, lines seen through
// `occupied` (so that pieces taken off it let those behind them through).
Bitboard attackersOf(const Board& b, int square, int side, Bitboard occupied);

// The material the mover wins by capture `m` (negative: loses), from `values`. A king takes
// part only as the last piece to take, since a king that takes onto a guarded square is lost.
int staticExchange(const Board& b, Move m, const KindValues& values);

}  // namespace engine
