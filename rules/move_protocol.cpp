#include "rules/move_protocol.h"

#include "core/board.h"
#include "core/capture.h"
#include "core/cursor.h"
#include "core/key_wait.h"

namespace rf {

namespace {

const char* const kKindNames[] = {"", "PAWN", "KNIGHT", "BISHOP", "ROOK", "QUEEN", "KING"};

int square(float boardCoordinate) { return svc::roundToInt(boardCoordinate); }

// Fills the square with the colour of its own top-left pixel, wiping piece and marker.
void repaintSquare(Game& g, int row, int col) {
    const double x = 31.0 * col, y = 21.0 * row;
    g.svc.fillBox(x, y, x + 30, y + 20, g.svc.readPixel(x, y));
}

void commit(Game& g, int kind) {
    GameState& s = g.state;
    const int row = square(s.cursorRow), col = square(s.cursorCol);
    const int fromRow = square(s.fromRow), fromCol = square(s.fromCol);
    g.svc.locateText(1, captureColumn(kind));
    if (s.pieceGrid[row][col] > 0) {
        g.svc.printText(captureLine(s, kind), svc::PrintEnd::Stay);
        recordCapture(g);  // before the grids change and the turn passes: it reads both
    }
    repaintSquare(g, fromRow, fromCol);
    repaintSquare(g, row, col);
    if (s.currentColor == s.player1Color) drawPiece(g, 1, kind, 31.0 * col, 21.0 * row);
    if (s.currentColor == s.player2Color) drawPiece(g, 2, kind, 31.0 * col, 21.0 * row);
    s.pieceGrid[row][col] = static_cast<int16_t>(kind);
    s.ownerGrid[row][col] = s.currentColor;
    s.pieceGrid[fromRow][fromCol] = 0;
    s.ownerGrid[fromRow][fromCol] = 0;
    toggleCursor(g);
    s.currentColor =
        static_cast<int16_t>(svc::roundToInt(s.currentColor == s.player1Color ? s.player2Color : s.player1Color));
}

}  // namespace

MoveQuery currentMove(const GameState& s) {
    return MoveQuery{s.pieceGrid,       s.ownerGrid,       s.currentColor,      s.player1Color,     s.player2Color,
                     square(s.fromRow), square(s.fromCol), square(s.cursorRow), square(s.cursorCol)};
}

std::string captureLine(const GameState& s, int kind) {
    const bool sideOne = s.currentColor == s.player1Color;
    return std::string(sideOne ? "player 1 " : "player 2 ") + kKindNames[kind] +
           (sideOne ? " caught player 2" : " caught player 1");
}

int captureColumn(int kind) { return kind == Rook || kind == King ? 3 : 2; }

bool playMove(Game& g, int kind) {
    GameState& s = g.state;
    if (s.ownerGrid[square(s.cursorRow)][square(s.cursorCol)] != s.currentColor) {
        g.svc.locateText(1, 14);
        g.svc.printText("NOT YOUR TURN");
        waitForAnyKey(g);
        g.svc.locateText(1, 15);
        g.svc.printText(std::string(13, ' '));
        return false;
    }
    s.fromRow = s.cursorRow;
    s.fromCol = s.cursorCol;
    selectTarget(g);
    if (s.cursorRow == s.fromRow && s.cursorCol == s.fromCol) return false;
    switch (judgeMove(kind, currentMove(s), s.pathBlocked)) {
        case Verdict::Refused: return false;
        case Verdict::KingHandOff: g.killSceneOf(kind)(g); return false;  // not reached: the scene ends the game
        case Verdict::Committed: commit(g, kind); return true;
    }
    return false;
}

}  // namespace rf
