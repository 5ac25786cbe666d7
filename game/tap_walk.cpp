/*
 * Turns a tap into key presses: the pixel becomes a square, the square a list of keys, and poll
 * returns the first key and queues the rest.
 */
#include "game/tap_walk.h"

#include "core/board_geometry.h"
#include "game/cursor_walk.h"

namespace rf {

std::optional<Square> squareAtPixel(svc::ScreenPoint point) {
    const Square square{squareRowAt(point.y), squareColumnAt(point.x)};
    if (square.row == 0 || square.col == 0) return std::nullopt;
    return square;
}

std::vector<std::string> tapKeys(const GameState& s, Square target) {
    std::vector<std::string> keys;
    for (const CursorStep step : cursorWalk(cursorSquare(s), target)) keys.push_back(stepKey(s.keyBindings, step));
    keys.push_back(s.keyBindings.enterKey);
    return keys;
}

std::string TapWalk::poll(Game& g, KeyWait wait) {
    std::string key = g.svc.pollKey();
    const std::optional<svc::ScreenPoint> tap = g.svc.takeTap();
    const bool onBoard = wait == KeyWait::PieceChoice || wait == KeyWait::TargetChoice;
    // The tap is already taken here, so a key read in the same poll wins and the tap is dropped.
    if (!key.empty() || !tap || !onBoard || g.svc.screenMode() != svc::ScreenMode::LowRes256) return key;
    const std::optional<Square> square = squareAtPixel(*tap);
    if (!square) return key;
    std::vector<std::string> keys = tapKeys(g.state, *square);
    // tapKeys always adds enter, so the list is never empty and begin() + 1 stays in range.
    g.svc.typeAhead({keys.begin() + 1, keys.end()});
    return keys.front();
}

}  // namespace rf
