/*
 * Turns key strings into steps of the marker and lets a player walk it to a target. Each step
 * changes a pixel offset and its row or column together, so the screen position and the board
 * square stay in agreement. selectTarget polls until enter, refreshing the turn's elapsed time at
 * each poll, and then charges the last value to one side.
 */
#include "core/cursor.h"

#include "core/board.h"
#include "core/board_geometry.h"
#include "core/game_events.h"
#include "core/key_wait.h"
#include "core/side_to_move.h"

namespace rf {

namespace {

constexpr float kSecondsPerDay = 24 * 3600;

}  // namespace

bool isCursorKey(const KeyBindings& k, const std::string& key) {
    return key == k.upKey || key == k.rightKey || key == k.leftKey || key == k.downKey;
}

void selectTarget(Game& g) {
    GameState& s = g.state;
    svc::Services& v = g.svc;
    const KeyBindings& keys = s.keyBindings;
    std::string key;
    do {
        do {
            // A turn begun at 86390 and polled at 5 gives -86385, which becomes 15 seconds.
            float elapsed = v.secondsSinceMidnight() - s.gameStats.turnStartTime;
            // The clock starts again at 0 at midnight: a turn across it still counts its true length.
            if (elapsed < 0) elapsed += kSecondsPerDay;
            s.gameStats.turnElapsed = elapsed;
            v.locateText(2, 15);
            v.printText("Move where?");
            key = pollKey(g, KeyWait::TargetChoice);
        } while (!isCursorKey(keys, key) && key != keys.enterKey);
        moveCursor(g, key);
    } while (key != keys.enterKey);
    if (sideToMove(s) == 2)
        s.gameStats.player2TotalTime += s.gameStats.turnElapsed;
    else
        s.gameStats.player1TotalTime += s.gameStats.turnElapsed;
    if (g.events) g.events->targetChosen(g);
}

void moveCursor(Game& g, const std::string& key) {
    GameState& s = g.state;
    const KeyBindings& keys = s.keyBindings;
    // Erase the marker, step, draw it again; the board edge stops the cursor (no wrap).
    auto step = [&](float& pixel, float pixelStep, float& square, float squareStep) {
        // Xor erases only where it drew, so the first toggle must run before the offset changes.
        toggleCursor(g);
        pixel += pixelStep;
        toggleCursor(g);
        square += squareStep;
    };
    if (key == keys.upKey) {
        if (s.cursorY > 0) step(s.cursorY, -kSquareHeight, s.cursorRow, -1);
    } else if (key == keys.downKey) {
        // From row 7 the offset is 126, so one step to 147 is allowed; there the test fails.
        if (s.cursorY < kCursorDownLimit) step(s.cursorY, kSquareHeight, s.cursorRow, 1);
    } else if (key == keys.rightKey) {
        if (s.cursorX < kCursorRightLimit) step(s.cursorX, kSquareWidth, s.cursorCol, 1);
    } else if (key == keys.leftKey) {
        if (s.cursorX > 0) step(s.cursorX, -kSquareWidth, s.cursorCol, -1);
    }
}

}  // namespace rf
