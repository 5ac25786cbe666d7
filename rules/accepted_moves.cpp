/*
 * Finds moves by trial: candidate squares go to judgeMove in a MoveQuery that refers to the
 * state's own grids, so no board is copied and no move is played. acceptedMoves filters origins by
 * owner and leaves the rest to verdictOf. reachableSquares asks judgeMove directly, because there
 * the piece's owner stands in for the side to move.
 */
#include "rules/accepted_moves.h"

namespace rf {

// The squares index the grids unchecked, so callers must keep them within 1..8.
Verdict verdictOf(const GameState& s, int fromRow, int fromCol, int toRow, int toCol) {
    if (fromRow == toRow && fromCol == toCol) return Verdict::Refused;
    if (s.ownerGrid[fromRow][fromCol] != s.currentColor) return Verdict::Refused;
    const MoveQuery q{s.pieceGrid, s.ownerGrid, s.currentColor, s.player1Color, s.player2Color,
                      fromRow,     fromCol,     toRow,          toCol};
    float pathBlocked = 0;  // the rules leave it at 0 again once they have answered
    return judgeMove(s.pieceGrid[fromRow][fromCol], q, pathBlocked);
}

std::vector<Square> reachableSquares(const GameState& s, int row, int col) {
    std::vector<Square> squares;
    // The range tests come first because the grid lookup at the end relies on them.
    if (row < 1 || row > 8 || col < 1 || col > 8 || s.pieceGrid[row][col] == Empty) return squares;
    const int16_t owner = s.ownerGrid[row][col];
    for (int tr = 1; tr <= 8; ++tr)
        for (int tc = 1; tc <= 8; ++tc) {
            if (tr == row && tc == col) continue;
            const MoveQuery q{s.pieceGrid, s.ownerGrid, owner, s.player1Color, s.player2Color, row, col, tr, tc};
            float pathBlocked = 0;
            if (judgeMove(s.pieceGrid[row][col], q, pathBlocked) != Verdict::Refused) squares.push_back({tr, tc});
        }
    return squares;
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
