#pragma once
// Every move the game's rules allow, and what a move does to a position.
#include <vector>

#include "engine/move.h"
#include "engine/position.h"

namespace engine {

// Every allowed move of the side to move; each promotion choice is its own move. There is no
// check: a move that leaves the own king to be taken is allowed.
std::vector<Move> legalMoves(const Position& p);
// The position after the move; the other side is to move.
Position applyMove(const Position& p, Move m);
// Whether the move takes the opponent's king, which ends the game.
bool takesKing(const Position& p, Move m);

// The number of move sequences of exactly `depth` moves. A move that takes a king ends its
// sequence: it counts at its own depth and nothing is counted after it.
uint64_t perft(const Position& p, int depth);

}  // namespace engine
