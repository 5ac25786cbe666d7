/*
 * Resets square owners, troop counters and cursor, then draws the start position with the marker
 * on square (1, 1).
 */
#include "core/board.h"
#include "core/startup.h"

namespace rf {

void newGame(Game& g) {
    GameState& s = g.state;
    g.svc.clearScreen();

    const auto side1 = static_cast<int16_t>(svc::roundToInt(s.player1Color));
    const auto side2 = static_cast<int16_t>(svc::roundToInt(s.player2Color));
    // Owners are stored as rounded colour codes, with 0 for the empty rows 3 to 6.
    for (int r = 1; r <= 8; ++r)
        for (int c = 1; c <= 8; ++c) s.ownerGrid[r][c] = r <= 2 ? side1 : r >= 7 ? side2 : 0;

    GameStats& st = s.gameStats;
    st = GameStats{};
    st.player1Kings = st.player2Kings = 1;
    st.player1Queens = st.player2Queens = 1;
    st.player1Rooks = st.player2Rooks = 2;
    st.player1Bishops = st.player2Bishops = 2;
    st.player1Knights = st.player2Knights = 2;
    st.player1Pawns = 8;
    st.player2Pawns = 8;

    s.cursorX = 0;
    s.cursorY = 0;
    s.cursorRow = 1;
    s.cursorCol = 1;
    s.fromRow = s.cursorRow;
    s.fromCol = s.cursorCol;

    // This clears the screen again, so the marker can only be drawn after it.
    drawStartPosition(g);
    toggleCursor(g);
}

}  // namespace rf
