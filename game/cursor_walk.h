#pragma once
// How the computer walks the cursor: one square a step, from where it stands to a goal.
#include <string>
#include <vector>

#include "core/game_state.h"

namespace rf {

// Squares are rf::Square (core/game_state.h).

enum class CursorStep { Up, Down, Left, Right };

// The step from `at` towards `goal` (they differ): along the longer of the two distances left,
// the row on a tie, so the walk keeps close to the straight line between the squares.
CursorStep nextStep(Square at, Square goal);

// Every step from `from` to `to`, in order (none when they are the same square).
std::vector<CursorStep> cursorWalk(Square from, Square to);

// The square the cursor stands on.
Square cursorSquare(const GameState& s);

// The square one step away (the walk never leaves the board).
Square stepped(Square at, CursorStep step);

// The configured key that makes the step.
const std::string& stepKey(const KeyBindings& keys, CursorStep step);

}  // namespace rf
