/*
 * Takes one move from the piece under the cursor to the changed board. The cursor serves twice:
 * playMove saves it as the origin, then selectTarget lets it become the target that currentMove
 * reads. A refused verdict returns before commit touches the grids or currentColor, so the same
 * side is still to move.
 */
#include "rules/move_protocol.h"

#include "core/board.h"
#include "core/board_geometry.h"
#include "core/capture.h"
#include "core/cursor.h"
#include "core/key_wait.h"
#include "core/side_to_move.h"

namespace rf {

namespace {

// Indexed by kind, so slot 0 is a filler that puts PAWN at 1 and KING at 6.
const char* const kKindNames[] = {"", "PAWN", "KNIGHT", "BISHOP", "ROOK", "QUEEN", "KING"};

// Cursor and origin are kept as floats; the grids need whole indices.
int square(float boardCoordinate) { return svc::roundToInt(boardCoordinate); }

void commit(Game& g, int kind) {
    GameState& s = g.state;
    const int row = square(s.cursorRow), col = square(s.cursorCol);
    const int fromRow = square(s.fromRow), fromCol = square(s.fromCol);
    g.svc.locateText(1, captureColumn(kind));
    if (s.pieceGrid[row][col] > 0) {
        g.svc.printText(captureLine(s, kind), svc::PrintEnd::Stay);
        recordCapture(g);  // before the grids change and the turn passes: it reads both
    }
    // Both squares are repainted before the piece is drawn, so the origin loses its picture and a
    // captured piece does not show beneath the new one.
    repaintSquare(g, fromRow, fromCol);
    repaintSquare(g, row, col);
    if (isToMove(s, 1)) drawPiece(g, 1, kind, squareLeft(col), squareTop(row));
    if (isToMove(s, 2)) drawPiece(g, 2, kind, squareLeft(col), squareTop(row));
    s.pieceGrid[row][col] = static_cast<int16_t>(kind);
    s.ownerGrid[row][col] = s.currentColor;
    s.pieceGrid[fromRow][fromCol] = 0;
    s.ownerGrid[fromRow][fromCol] = 0;
    toggleCursor(g);
    // The turn passes last: the drawing and the ownerGrid entry above still need currentColor to
    // be the mover's.
    s.currentColor = static_cast<int16_t>(svc::roundToInt(sideToMove(s) == 1 ? s.player2Color : s.player1Color));
}

}  // namespace

// The query holds references to the grids of `s`, so it must not outlive that state.
MoveQuery currentMove(const GameState& s) {
    return MoveQuery{s.pieceGrid,       s.ownerGrid,       s.currentColor,      s.player1Color,     s.player2Color,
                     square(s.fromRow), square(s.fromCol), square(s.cursorRow), square(s.cursorCol)};
}

std::string captureLine(const GameState& s, int kind) {
    const bool sideOne = sideToMove(s) == 1;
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
