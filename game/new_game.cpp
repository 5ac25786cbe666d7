/*
 * Resets the state, sets up the board, and only then tells the event and draw hooks that a game
 * has begun, so both see the finished position.
 */
#include "game/new_game.h"

#include "core/board.h"
#include "core/draw_rules.h"
#include "core/game_events.h"
#include "core/troops.h"

namespace rf {

void newGame(Game& g) {
    GameState& s = g.state;
    g.svc.clearScreen();

    const auto side1 = static_cast<int16_t>(svc::roundToInt(s.player1Color));
    const auto side2 = static_cast<int16_t>(svc::roundToInt(s.player2Color));
    // Squares hold the owner's colour, not the side number; rows 3 to 6 get 0.
    for (int r = 1; r <= 8; ++r)
        for (int c = 1; c <= 8; ++c) s.ownerGrid[r][c] = r <= 2 ? side1 : r >= 7 ? side2 : 0;

    GameStats& st = s.gameStats;
    // Wiped before the troop counts go in, since it would erase them.
    st = GameStats{};
    s.startTroops = kStandardTroops;
    for (int side = 1; side <= 2; ++side)
        for (int kind = Pawn; kind <= King; ++kind) setTroopsLeft(st, side, kind, startingTroops(kind));

    s.cursorX = 0;
    s.cursorY = 0;
    s.cursorRow = 1;
    s.cursorCol = 1;
    s.fromRow = s.cursorRow;
    s.fromCol = s.cursorCol;

    // An event hook that returns true replaces the standard position.
    if (!g.events || !g.events->setUpBoard(g)) drawStartPosition(g);
    toggleCursor(g);
    if (g.events) g.events->gameBegun(g);
    if (g.draws) g.draws->begin(drawPositionOf(s));
}

}  // namespace rf
