/*
 * Turns a goal square into cursor steps and their keys: nextStep picks a direction, stepped
 * applies it, and cursorWalk alternates the two until the goal is reached.
 */
#include "game/cursor_walk.h"

#include <cstdlib>

#include "services/number_form.h"

namespace rf {

CursorStep nextStep(Square at, Square goal) {
    const int dRow = goal.row - at.row, dCol = goal.col - at.col;
    // From row 2, column 5 to row 4, column 4 this gives Down, Down again on the 1-1 tie, then
    // Left.
    if (dRow != 0 && std::abs(dRow) >= std::abs(dCol)) return dRow > 0 ? CursorStep::Down : CursorStep::Up;
    // Equal squares would also come out here, as Left, so callers check for arrival first.
    return dCol > 0 ? CursorStep::Right : CursorStep::Left;
}

Square cursorSquare(const GameState& s) { return {svc::roundToInt(s.cursorRow), svc::roundToInt(s.cursorCol)}; }

Square stepped(Square at, CursorStep step) {
    switch (step) {
        case CursorStep::Up: return {at.row - 1, at.col};
        case CursorStep::Down: return {at.row + 1, at.col};
        case CursorStep::Left: return {at.row, at.col - 1};
        case CursorStep::Right: return {at.row, at.col + 1};
    }
    return at;
}

std::vector<CursorStep> cursorWalk(Square from, Square to) {
    std::vector<CursorStep> steps;
    // Each step shortens one distance by one, so the loop ends after the row and column distances
    // added together.
    for (Square at = from; !(at == to); at = stepped(at, steps.back())) steps.push_back(nextStep(at, to));
    return steps;
}

const std::string& stepKey(const KeyBindings& keys, CursorStep step) {
    switch (step) {
        case CursorStep::Up: return keys.upKey;
        case CursorStep::Down: return keys.downKey;
        case CursorStep::Left: return keys.leftKey;
        case CursorStep::Right: return keys.rightKey;
    }
    return keys.enterKey;
}

}  // namespace rf
