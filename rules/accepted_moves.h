#pragma once
// The moves the rules accept for the side to move, found by asking them about every pair of
// squares: what a player may play without being refused.
#include <vector>

#include "core/game_state.h"
#include "rules/piece_rules.h"

namespace rf {

struct BoardMove {
    int fromRow, fromCol;  // board squares 1..8
    int toRow, toCol;
    Verdict verdict;  // Committed, or KingHandOff when it takes the opponent's king
    bool operator==(const BoardMove&) const = default;
};

// From every square the mover owns (ownerGrid equals currentColor) to every other square, in
// order of origin then target (row by row), each move its kind's verdict does not refuse.
std::vector<BoardMove> acceptedMoves(const GameState& s);

// The squares the piece on (row, col) may move to, as if its owner were to move, row by row:
// what the aids for new players mark (core/aids.h).
std::vector<Square> reachableSquares(const GameState& s, int row, int col);

// The verdict the rules give the move of the piece on (fromRow, fromCol); Refused from a square
// the mover does not own or onto the origin itself, as the move routines refuse those.
Verdict verdictOf(const GameState& s, int fromRow, int fromCol, int toRow, int toCol);

}  // namespace rf
