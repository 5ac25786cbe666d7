#include "rules/moves.h"

#include "core/board.h"
#include "core/board_geometry.h"
#include "core/key_wait.h"
#include "core/side_to_move.h"
#include "rules/move_protocol.h"

namespace rf {

void movePawn(Game& g) {
    if (!playMove(g, Pawn)) return;
    // The turn has passed already; the pawn's owner still picks its new kind.
    if (g.state.cursorRow >= 8 || g.state.cursorRow <= 1) choosePromotion(g);
}

void moveKnight(Game& g) { playMove(g, Knight); }
void moveBishop(Game& g) { playMove(g, Bishop); }
void moveRook(Game& g) { playMove(g, Rook); }
void moveQueen(Game& g) { playMove(g, Queen); }
void moveKing(Game& g) { playMove(g, King); }

void choosePromotion(Game& g) {
    GameState& s = g.state;
    svc::Services& v = g.svc;
    v.setTextColor(s.cursorColor);
    const char* const lines[] = {"4=Q", "3=R", "2=B", "1=K"};  // "K" is the knight
    for (int i = 0; i < 4; ++i) {
        v.locateText(2 + i, 1);
        v.printText(lines[i]);
    }
    std::string key;
    do key = pollKey(g, KeyWait::Promotion);
    while (!(key > "0" && key < "5"));
    const int kind = key[0] - '0' + 1;  // "1" knight .. "4" queen
    const int row = svc::roundToInt(s.cursorRow), col = svc::roundToInt(s.cursorCol);
    repaintSquare(g, row, col);
    // The pawn belongs to the side that is not to move now.
    if (isToMove(s, 1)) {
        drawPiece(g, 2, kind, squareLeft(col), squareTop(row));
        s.pieceGrid[row][col] = static_cast<int16_t>(kind);
    }
    if (isToMove(s, 2)) {
        drawPiece(g, 1, kind, squareLeft(col), squareTop(row));
        s.pieceGrid[row][col] = static_cast<int16_t>(kind);
    }
    toggleCursor(g);
    v.fillBox(0, 0, 28, 50, 0);
}

}  // namespace rf
