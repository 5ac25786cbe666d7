/*
 * Puts an engine position into the game's state and onto the screen. setUpPosition fills the
 * grids, the side to move and the counters, then calls drawBoardFromGrids, which reads only the
 * grids and the first player's colour, so the grids must be complete by then.
 */
#include "record/position_setup.h"

#include "core/board.h"
#include "core/board_geometry.h"
#include "core/troops.h"

namespace rf {

void setTroops(GameStats& st, const Troops& troops) {
    for (int side = 1; side <= 2; ++side)
        for (int kind = Pawn; kind <= King; ++kind) setTroopsLeft(st, side, kind, troops[side][kind]);
}

void drawBoardFromGrids(Game& g) {
    GameState& s = g.state;
    paintEmptyBoard(g);
    const int side1 = svc::roundToInt(s.player1Color);
    for (int r = 1; r <= 8; ++r)
        for (int c = 1; c <= 8; ++c) {
            const int kind = s.pieceGrid[r][c];
            if (kind < Pawn || kind > King) continue;
            const int side = s.ownerGrid[r][c] == side1 ? 1 : 2;
            // Side 1's pieces a pixel below the top of their squares, as the start draws them.
            drawPiece(g, side, kind, squareLeft(c), squareTop(r) + (side == 1 ? 1 : 0));
        }
}

// The caller supplies the counters because they can differ from the pieces on the board once a
// pawn has been promoted.
void setUpPosition(Game& g, const engine::Position& p, const Troops& troops) {
    GameState& s = g.state;
    const auto colourOf = [&](int side) {
        return static_cast<int16_t>(svc::roundToInt(side == 1 ? s.player1Color : s.player2Color));
    };
    for (int r = 1; r <= 8; ++r)
        for (int c = 1; c <= 8; ++c) {
            const int8_t v = p.board[engine::squareIndex(r, c)];
            s.pieceGrid[r][c] = static_cast<int16_t>(engine::kindOf(v));
            // An empty square needs its own case: colourOf returns side 2's colour for any number
            // but 1.
            s.ownerGrid[r][c] = v == 0 ? 0 : colourOf(engine::sideOf(v));
        }
    s.currentColor = colourOf(p.sideToMove);
    setTroops(s.gameStats, troops);
    drawBoardFromGrids(g);
}

}  // namespace rf
