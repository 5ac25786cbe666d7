#include "rules/accepted_moves.h"

namespace rf {

Verdict verdictOf(const GameState& s, int fromRow, int fromCol, int toRow, int toCol) {
    if (fromRow == toRow && fromCol == toCol) return Verdict::Refused;
    if (s.ownerGrid[fromRow][fromCol] != s.currentColor) return Verdict::Refused;
    const MoveQuery q{s.pieceGrid, s.ownerGrid, s.currentColor, s.player1Color, s.player2Color,
                      fromRow,     fromCol,     toRow,          toCol};
    float pathBlocked = 0;  // the rules leave it at 0 again once they have answered
    return judgeMove(s.pieceGrid[fromRow][fromCol], q, pathBlocked);
}

std::vector<BoardMove> acceptedMoves(const GameState& s) {
    std::vector<BoardMove> moves;
    for (int fr = 1; fr <= 8; ++fr)
        for (int fc = 1; fc <= 8; ++fc) {
            if (s.pieceGrid[fr][fc] == Empty || s.ownerGrid[fr][fc] != s.currentColor) continue;
            for (int tr = 1; tr <= 8; ++tr)
                for (int tc = 1; tc <= 8; ++tc)
                    if (const Verdict v = verdictOf(s, fr, fc, tr, tc); v != Verdict::Refused)
                        moves.push_back({fr, fc, tr, tc, v});
        }
    return moves;
}

}  // namespace rf
