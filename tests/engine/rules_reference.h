#pragma once
// A second reading of the move rules for the engine's tests: the game's own verdict functions
// asked about every (origin, target) pair of the side to move, as the move routines ask them.
#include <cstdint>

#include "engine/position.h"

namespace rftest {

// The number of move sequences of exactly `depth` moves; a king capture ends its sequence (it
// counts at its own depth, nothing after it), and a pawn
// reaching row 8 or row 1 counts once for each kind the promotion menu offers.
uint64_t referencePerft(const engine::Position& p, int depth);

}  // namespace rftest
