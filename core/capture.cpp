#include "core/capture.h"

#include "core/key_wait.h"

namespace rf {

namespace {

const char* const kCaptureNames[] = {"", " PAWN", " KNIGHT", " BISHOP", " ROOK", " QUEEN"};

// The counter of the captured side for a kind; a king has none (the move routines never book it).
float* troopCounter(GameStats& st, bool sideOneCaptured, int kind) {
    switch (kind) {
        case Knight: return sideOneCaptured ? &st.player1Knights : &st.player2Knights;
        case Bishop: return sideOneCaptured ? &st.player1Bishops : &st.player2Bishops;
        case Rook: return sideOneCaptured ? &st.player1Rooks : &st.player2Rooks;
        case Queen: return sideOneCaptured ? &st.player1Queens : &st.player2Queens;
        case Pawn: return sideOneCaptured ? &st.player1Pawns : nullptr;  // side 2's is an integer
        default: return nullptr;
    }
}

}  // namespace

void recordCapture(Game& g) {
    GameState& s = g.state;
    const int kind = s.pieceGrid[svc::roundToInt(s.cursorRow)][svc::roundToInt(s.cursorCol)];
    // The mover captured; a mover that is neither side (cannot happen) books nothing.
    const bool sideOneMoves = s.currentColor == s.player1Color;
    const bool sideTwoMoves = s.currentColor == s.player2Color;
    if ((sideOneMoves || sideTwoMoves) && kind >= Pawn && kind <= Queen) {
        const bool sideOneCaptured = !sideOneMoves;
        if (kind == Pawn && !sideOneCaptured)
            --s.gameStats.player2Pawns;
        else
            *troopCounter(s.gameStats, sideOneCaptured, kind) -= 1;
        g.svc.printText(kCaptureNames[kind]);
    }
    waitForAnyKey(g);
    g.svc.fillBox(0, 0, 320, 14, 0);
}

}  // namespace rf
