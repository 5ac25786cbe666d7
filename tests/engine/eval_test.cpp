// The evaluation's terms: what each counts in small positions, and that both sides are counted
// alike (a position seen from the other side scores the same for its mover).
#include <gtest/gtest.h>

#include <string>

#include "engine/eval.h"
#include "parse_position.h"

namespace {

using rftest::parse;

// Rows swapped end for end, every piece given to the other side, the other side to move.
engine::Position mirrored(const engine::Position& p) {
    // The swap relies on ownership being the sign of a square's value, so negating gives a piece
    // to the other side and leaves an empty 0 as it is.
    engine::Position m;
    // Row r goes to row 9 - r and the column stays: a side 1 pawn on row 2, column 3 becomes a
    // side 2 pawn on row 7, column 3. The rows 8 down to 1 are all written, so nothing of the
    // default board remains.
    for (int row = 1; row <= 8; ++row)
        for (int col = 1; col <= 8; ++col)
            m.board[engine::squareIndex(9 - row, col)] = static_cast<int8_t>(-p.board[engine::squareIndex(row, col)]);
    // 3 - 1 = 2 and 3 - 2 = 1, so the same player's view is kept after the colours change.
    m.sideToMove = 3 - p.sideToMove;
    return m;
}

struct TermCase {
    const char* name;
    const char* position;  // row 1 first
    engine::EvalTerm term;
    int expected;  // the mover's count minus the opponent's
};

// Expected values are differences, so both sides' pieces matter. In the shelter case side 1 has
// three pawns before its king and side 2 has two: 3 - 2 = 1. In the first passed pawn case the
// pawns in columns 4 and 5 stop each other and side 2's pawn in column 8 is free: 0 - 1 = -1.
// Progress is counted from the pawn's own starting row: side 1 on row 5 has come 5 - 2 = 3, side 2
// on row 3 has come 7 - 3 = 4. A king's ring includes its own square, hence 4 for a cornered king.
const TermCase kTermCases[] = {
    {"two pawns in one column: one doubled",
     "....K...\nP.......\nP.......\n........\n........\n........\n........\n....k...\n1\n", engine::kDoubledPawns, 1},
    {"no pawn in the next columns: both isolated",
     "....K...\nP.......\nP.......\n........\n........\n........\n........\n....k...\n1\n", engine::kIsolatedPawns, 2},
    {"a neighbour's pawn keeps both from being isolated",
     "....K...\nPP......\n........\n........\n........\n........\n........\n....k...\n1\n", engine::kIsolatedPawns, 0},
    {"an opposing pawn ahead in a neighbouring column stops a passed pawn",
     "....K...\n........\n........\n...P....\n........\n........\n....p..p\n....k...\n1\n", engine::kPassedPawns, -1},
    {"an opposing pawn behind it does not stop it",
     "....K...\n.....P..\n....p...\n...P....\n........\n........\n........\n....k...\n1\n", engine::kPassedPawns, 1},
    {"passed progress counts the rows a passed pawn has come",
     "....K...\n........\n........\n........\n......P.\n........\n.p......\n....k...\n1\n", engine::kPassedProgress, 3},
    {"side 2's passed pawn comes down the board",
     "....K...\n........\n.p......\n........\n........\n........\n........\n....k...\n2\n", engine::kPassedProgress, 4},
    {"pawns in front of the king shelter it, for each side",
     "P...K...\n...PPP..\n........\n........\n........\n........\n...p.p..\n....k...\n1\n", engine::kPawnShelter, 1},
    {"a king in the corner: 35 long jumps and 2 short ones reach it",
     "K.......\n........\n........\n........\n....k...\n........\n........\n.......n\n1\n", engine::kKingKnightExposure,
     37},
    {"a king in the middle: 15 long jumps and 8 short ones",
     "........\n........\n........\n...K....\n........\n........\n........\nk......n\n1\n", engine::kKingKnightExposure,
     23},
    {"no exposure counted while the opponent has no knight",
     "K.......\n........\n........\n........\n....k...\n........\n........\n.......b\n1\n", engine::kKingKnightExposure,
     0},
    {"a knight in the far corner reaches the whole ring of a cornered king",
     "N...K...\n........\n........\n........\n........\n........\n........\n.......k\n1\n", engine::kKnightsAtKing, 4},
    {"a knight three rows and columns away reaches only the king's square",
     "....K...\n........\n........\n........\n....N...\n........\n........\n.......k\n1\n", engine::kKnightsAtKing, 1},
    {"a rook along the king's row reaches two squares of its ring",
     "....K...\n........\n........\n........\n........\n........\n........\nR......k\n1\n", engine::kLinesAtKing, 2},
    {"two bishops against one", "..BBK...\n........\n........\n........\n........\n........\n........\n..b.k...\n1\n",
     engine::kBishopPair, 1},
};

TEST(Eval, EachTermCountsWhatItSays) {
    for (const TermCase& c : kTermCases) {
        // The checks below do not stop the loop, so the trace tells which case a failure belongs
        // to.
        SCOPED_TRACE(c.name);
        const engine::Board b(parse(c.position));
        EXPECT_EQ(engine::evalTerms(b)[c.term], c.expected) << engine::evalTermName(c.term);
    }
}

TEST(Eval, BothSidesAreCountedAlike) {
    // The start position mirrors onto its own board with only the mover changed, which leaves a
    // dependence on the side to move nowhere to hide.
    std::vector<engine::Position> positions = {engine::startPosition()};
    for (const TermCase& c : kTermCases) positions.push_back(parse(c.position));
    // A fuller middle game, where many terms are non-zero together and the two camps differ.
    positions.push_back(parse("R.BQKB.R\n.PP..PPP\n...P....\nP...P...\n....p.b.\n........\npppp.ppp\n.rbqk.r.\n1\n"));
    for (const engine::Position& p : positions) {
        SCOPED_TRACE(engine::formatPosition(p));
        const engine::Board b(p), m(mirrored(p));
        // No sign is flipped here because the terms are relative to the mover: a case that counts
        // -1 must count -1 again after mirroring. A term counted from side 1's view would come out
        // negated and fail.
        EXPECT_EQ(engine::evalTerms(b), engine::evalTerms(m));
        // The weighted total is compared as well, so a difference that arises outside the terms
        // also shows.
        EXPECT_EQ(engine::evaluate(b, engine::evalWeights()), engine::evaluate(m, engine::evalWeights()));
    }
}

}  // namespace
