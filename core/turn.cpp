/*
 * Runs a turn as polling loops around a cursor that is kept both in pixels and as a board square.
 * playTurn stamps the start time, waits for a piece to be chosen and hands over to the move
 * routine of its kind. selectTarget is the loop for the target square and adds the time since that
 * stamp to the total of the side moving. Both loops pass their keys to moveCursor.
 */
#include "core/turn.h"

#include "core/board.h"
#include "core/game_events.h"
#include "core/key_wait.h"
#include "rules/moves.h"

namespace rf {

namespace {

constexpr float kSecondsPerDay = 24 * 3600;

bool isCursorKey(const KeyBindings& k, const std::string& key) {
    return key == k.upKey || key == k.rightKey || key == k.leftKey || key == k.downKey;
}

void runMoveRoutine(Game& g, int kind) {
    switch (kind) {
        case Pawn: movePawn(g); break;
        case Knight: moveKnight(g); break;
        case Bishop: moveBishop(g); break;
        case Rook: moveRook(g); break;
        case Queen: moveQueen(g); break;
        case King: moveKing(g); break;
        default: break;
    }
}

}  // namespace

void playTurn(Game& g) {
    GameState& s = g.state;
    svc::Services& v = g.svc;
    const KeyBindings& keys = s.keyBindings;
    if (g.events) g.events->turnBegins(g);
    // Set outside the loop, so time spent on choosing empty squares counts towards the turn.
    s.gameStats.turnStartTime = v.secondsSinceMidnight();
    for (;;) {
        v.locateText(1, 14);
        v.setTextColor(s.currentColor);
        v.printText(s.currentColor == s.player1Color ? "Player 1 turn" : "Player 2 turn");
        std::string key;
        do {
            v.locateText(2, 15);
            v.printText("Chose piece");
            key = pollKey(g, KeyWait::PieceChoice);
            // Backspace asks for a take back only while it is not bound to a direction or to
            // enter. If the take back is refused, polling simply goes on.
            if (key == svc::keys::kBackspace && !isCursorKey(keys, key) && key != keys.enterKey && g.events &&
                g.events->takeBack(g))
                return;  // the turn of the side the take back leaves to move begins afresh
        } while (!isCursorKey(keys, key) && key != keys.enterKey && key != "Q");
        // Keys that are not bound to a direction pass through without effect, so this needs no
        // test for enter or "Q".
        moveCursor(g, key);
        if (key == "Q") v.endProgram();
        if (key != keys.enterKey) continue;
        // Read once: the routine may change the square.
        const int kind = s.pieceGrid[svc::roundToInt(s.cursorRow)][svc::roundToInt(s.cursorCol)];
        runMoveRoutine(g, kind);
        if (g.events && kind != Empty) g.events->turnPlayed(g);
        if (kind != Empty) return;
    }
}

void selectTarget(Game& g) {
    GameState& s = g.state;
    svc::Services& v = g.svc;
    const KeyBindings& keys = s.keyBindings;
    std::string key;
    do {
        do {
            // Example: a turn begun at 86390 and read at 5 gives -86385, and 15 once the day is
            // added.
            float elapsed = v.secondsSinceMidnight() - s.gameStats.turnStartTime;
            // The clock starts again at 0 at midnight: a turn across it still counts its true length.
            if (elapsed < 0) elapsed += kSecondsPerDay;
            // Overwritten before each poll; the value that stands when enter arrives is the one
            // added to the total below.
            s.gameStats.turnElapsed = elapsed;
            v.locateText(2, 15);
            v.printText("Move where?");
            key = pollKey(g, KeyWait::TargetChoice);
        } while (!isCursorKey(keys, key) && key != keys.enterKey);
        moveCursor(g, key);
    } while (key != keys.enterKey);
    if (s.currentColor != s.player1Color)
        s.gameStats.player2TotalTime += s.gameStats.turnElapsed;
    else
        s.gameStats.player1TotalTime += s.gameStats.turnElapsed;
    if (g.events) g.events->targetChosen(g);
}

// The bindings are tested in the order up, down, right, left, so a key bound to two directions
// moves in the first of them.
void moveCursor(Game& g, const std::string& key) {
    GameState& s = g.state;
    const KeyBindings& keys = s.keyBindings;
    // Erase the marker, step, draw it again; the board edge stops the cursor (no wrap).
    auto step = [&](float& pixel, float pixelStep, float& square, float squareStep) {
        toggleCursor(g);
        pixel += pixelStep;
        toggleCursor(g);
        square += squareStep;
    };
    // Pixels and squares move in step: 21 pixels are one row, 31 are one column. Counted from 0,
    // the last step down starts at 126 and ends at 147, and the last step right starts at 186 and
    // ends at 217, which gives eight positions each way.
    if (key == keys.upKey) {
        if (s.cursorY > 0) step(s.cursorY, -21, s.cursorRow, -1);
    } else if (key == keys.downKey) {
        if (s.cursorY < 140) step(s.cursorY, 21, s.cursorRow, 1);
    } else if (key == keys.rightKey) {
        if (s.cursorX < 210) step(s.cursorX, 31, s.cursorCol, 1);
    } else if (key == keys.leftKey) {
        if (s.cursorX > 0) step(s.cursorX, -31, s.cursorCol, -1);
    }
}

}  // namespace rf
