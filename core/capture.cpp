#include "core/capture.h"

#include "core/key_wait.h"
#include "core/side_to_move.h"
#include "core/troops.h"

namespace rf {

namespace {

const char* const kCaptureNames[] = {"", " PAWN", " KNIGHT", " BISHOP", " ROOK", " QUEEN"};

}  // namespace

void recordCapture(Game& g) {
    GameState& s = g.state;
    const int kind = s.pieceGrid[svc::roundToInt(s.cursorRow)][svc::roundToInt(s.cursorCol)];
    // The mover captured; a mover that is neither side (cannot happen) books nothing.
    const bool sideOneMoves = isToMove(s, 1);
    const bool sideTwoMoves = isToMove(s, 2);
    if ((sideOneMoves || sideTwoMoves) && kind >= Pawn && kind <= Queen) {
        loseTroop(s.gameStats, sideOneMoves ? 2 : 1, kind);
        g.svc.printText(kCaptureNames[kind]);
    }
    waitForAnyKey(g);
    g.svc.fillBox(0, 0, 320, 14, 0);
}

}  // namespace rf
