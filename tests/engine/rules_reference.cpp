#include "tests/engine/rules_reference.h"

#include "rules/piece_rules.h"

namespace rftest {

namespace {

constexpr int16_t kSide1Colour = 113;
constexpr int16_t kSide2Colour = 26;

// The grids as the game keeps them: kind and owner's colour code per square, border cells 0.
struct Grids {
    rf::Grid pieces{};
    rf::Grid owners{};
    int16_t mover = kSide1Colour;
};

Grids gridsOf(const engine::Position& p) {
    Grids g;
    for (int row = 1; row <= 8; ++row)
        for (int col = 1; col <= 8; ++col) {
            const int8_t v = p.board[engine::squareIndex(row, col)];
            g.pieces[row][col] = static_cast<int16_t>(engine::kindOf(v));
            g.owners[row][col] = v > 0 ? kSide1Colour : v < 0 ? kSide2Colour : 0;
        }
    g.mover = p.sideToMove == 1 ? kSide1Colour : kSide2Colour;
    return g;
}

rf::Verdict judge(const Grids& g, int fromRow, int fromCol, int toRow, int toCol) {
    const rf::MoveQuery q{g.pieces, g.owners, g.mover, kSide1Colour, kSide2Colour, fromRow, fromCol, toRow, toCol};
    float pathBlocked = 0;
    return rf::judgeMove(g.pieces[fromRow][fromCol], q, pathBlocked);
}

// The commit of the move routines: the piece moves, the turn passes, and a pawn on row 8 or 1
// becomes the kind chosen at the menu ("1" knight .. "4" queen).
void commit(Grids& g, int fromRow, int fromCol, int toRow, int toCol, int16_t promotedKind) {
    g.pieces[toRow][toCol] = promotedKind != 0 ? promotedKind : g.pieces[fromRow][fromCol];
    g.owners[toRow][toCol] = g.mover;
    g.pieces[fromRow][fromCol] = 0;
    g.owners[fromRow][fromCol] = 0;
    g.mover = g.mover == kSide1Colour ? kSide2Colour : kSide1Colour;
}

uint64_t count(const Grids& g, int depth) {
    uint64_t total = 0;
    for (int fromRow = 1; fromRow <= 8; ++fromRow)
        for (int fromCol = 1; fromCol <= 8; ++fromCol) {
            // The turn check: only the mover's own pieces are picked up.
            if (g.pieces[fromRow][fromCol] == 0 || g.owners[fromRow][fromCol] != g.mover) continue;
            for (int toRow = 1; toRow <= 8; ++toRow)
                for (int toCol = 1; toCol <= 8; ++toCol) {
                    if (toRow == fromRow && toCol == fromCol) continue;  // put back: no move
                    const rf::Verdict v = judge(g, fromRow, fromCol, toRow, toCol);
                    if (v == rf::Verdict::Refused) continue;
                    if (v == rf::Verdict::KingHandOff) {
                        total += depth == 1;  // the game ends with this move: nothing follows it
                        continue;
                    }
                    const bool promotes = g.pieces[fromRow][fromCol] == rf::Pawn && (toRow >= 8 || toRow <= 1);
                    for (int16_t kind : {rf::Knight, rf::Bishop, rf::Rook, rf::Queen}) {
                        if (depth == 1) {
                            ++total;
                        } else {
                            Grids next = g;
                            commit(next, fromRow, fromCol, toRow, toCol, promotes ? kind : 0);
                            total += count(next, depth - 1);
                        }
                        if (!promotes) break;
                    }
                }
        }
    return total;
}

}  // namespace

uint64_t referencePerft(const engine::Position& p, int depth) { return depth <= 0 ? 1 : count(gridsOf(p), depth); }

}  // namespace rftest
