// The rules of each kind, without a screen: board, origin, target -> verdict.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "rules/piece_rules.h"

namespace {

using namespace rf;

// Puts a few pieces on an otherwise empty board, asks judgeMove or one of the path checks about a
// single move, and compares the answer with a table. A row of a table becomes a Case, runCases
// builds a new Board from it, and Board::query packs the two grids, both side colours and the move
// into the MoveQuery that the rules read. Sides are told apart by colour value alone, so the owner
// grid, the mover and the two colours in the query must use the same numbers.
constexpr int16_t kRed = 113;  // side 1
constexpr int16_t kBlue = 26;  // side 2

struct Piece {
    int row, col;
    int16_t kind;
    int16_t owner;
};

// The list in others refers to an array made for the braced table, so a Case is good only during
// the runCases call and must not be stored.
struct Case {
    const char* name;
    int16_t kind;
    int16_t mover;
    int fromRow, fromCol, toRow, toCol;
    std::initializer_list<Piece> others;  // besides the moving piece
    Verdict expected;
};

// Two parallel grids: a square's kind and its owner's colour must be set together, and 0 in both
// means empty. Rows and columns run from 1 to 8 and are used as indexes directly, without
// subtracting 1.
struct Board {
    Grid pieces{};
    Grid owners{};
    void put(const Piece& p) {
        pieces[p.row][p.col] = p.kind;
        owners[p.row][p.col] = p.owner;
    }
    // mover is a colour, not a side number; the fixed kRed and kBlue tell the rules which side
    // that colour is, and with it which way a pawn goes.
    MoveQuery query(int16_t mover, int fromRow, int fromCol, int toRow, int toCol) const {
        return MoveQuery{pieces, owners, mover, kRed, kBlue, fromRow, fromCol, toRow, toCol};
    }
};

// Turns a verdict into words so that a failed comparison prints them; a value other than the first
// two reads as the king hand-off.
const char* name(Verdict v) {
    return v == Verdict::Refused ? "refused" : v == Verdict::Committed ? "committed" : "king hand-off";
}

// Every case gets a new board and a flag at 0, so cases cannot influence each other and their
// order is free. SCOPED_TRACE adds the case's name to a failure, since all of them fail on the
// same line.
void runCases(std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Board b;
        b.put({c.fromRow, c.fromCol, c.kind, c.mover});
        // The others go on after the moving piece, so one listed on the origin square would
        // replace it.
        for (const Piece& p : c.others) b.put(p);
        float pathBlocked = 0;
        const Verdict got =
            rf::judgeMove(c.kind, b.query(c.mover, c.fromRow, c.fromCol, c.toRow, c.toCol), pathBlocked);
        // Compares the text of the names, not their addresses.
        EXPECT_STREQ(name(c.expected), name(got));
        EXPECT_EQ(0, pathBlocked) << "the flag is back at 0 after every verdict";
    }
}

// Capturing an ordinary piece gives C just like a move to an empty square; K is kept for a legal
// move onto the opponent's king. A piece of the mover's own on the target gives R, even if it is
// the king.
constexpr auto R = Verdict::Refused;
constexpr auto C = Verdict::Committed;
constexpr auto K = Verdict::KingHandOff;

// Side 1 goes up the rows and side 2 down. A double step needs the side's start row, 2 or 7, and
// both squares ahead empty: 2->4 fails with a piece on row 3 or on row 4. Straight steps never
// capture, and diagonal steps do nothing else, which holds for the king as a target too.
TEST(PawnRules, StepsDoubleStepsAndCaptures) {
    runCases({
        {"side 1 double step 2->4", Pawn, kRed, 2, 3, 4, 3, {}, C},
        {"side 1 double step over a piece on row 3", Pawn, kRed, 2, 3, 4, 3, {{3, 3, Knight, kBlue}}, R},
        {"side 1 double step onto a piece on row 4", Pawn, kRed, 2, 3, 4, 3, {{4, 3, Pawn, kBlue}}, R},
        {"side 1 double step blocked by its own piece", Pawn, kRed, 2, 3, 4, 3, {{3, 3, Bishop, kRed}}, R},
        {"side 1 double step off row 2", Pawn, kRed, 3, 3, 5, 3, {}, R},
        {"side 1 double step sideways", Pawn, kRed, 2, 3, 4, 4, {}, R},
        {"side 1 single step", Pawn, kRed, 5, 6, 6, 6, {}, C},
        {"side 1 cannot take straight ahead", Pawn, kRed, 5, 6, 6, 6, {{6, 6, Rook, kBlue}}, R},
        {"side 1 captures diagonally", Pawn, kRed, 5, 6, 6, 7, {{6, 7, Rook, kBlue}}, C},
        {"side 1 captures diagonally left", Pawn, kRed, 5, 6, 6, 5, {{6, 5, Queen, kBlue}}, C},
        {"side 1 diagonal onto an empty square", Pawn, kRed, 5, 6, 6, 7, {}, R},
        {"side 1 diagonal onto its own piece", Pawn, kRed, 5, 6, 6, 7, {{6, 7, Rook, kRed}}, R},
        {"side 1 backwards", Pawn, kRed, 5, 6, 4, 6, {}, R},
        {"side 1 sideways", Pawn, kRed, 5, 6, 5, 7, {}, R},
        {"side 1 two squares diagonally", Pawn, kRed, 2, 2, 4, 4, {{4, 4, Pawn, kBlue}}, R},
        {"side 1 takes the king", Pawn, kRed, 7, 4, 8, 5, {{8, 5, King, kBlue}}, K},
        {"side 1 cannot take the king straight ahead", Pawn, kRed, 7, 5, 8, 5, {{8, 5, King, kBlue}}, R},
        {"side 1 onto its own king", Pawn, kRed, 3, 4, 4, 5, {{4, 5, King, kRed}}, R},
        {"side 2 double step 7->5", Pawn, kBlue, 7, 3, 5, 3, {}, C},
        {"side 2 double step over a piece on row 6", Pawn, kBlue, 7, 3, 5, 3, {{6, 3, Pawn, kRed}}, R},
        {"side 2 double step onto a piece on row 5", Pawn, kBlue, 7, 3, 5, 3, {{5, 3, Pawn, kBlue}}, R},
        {"side 2 double step off row 7", Pawn, kBlue, 6, 3, 4, 3, {}, R},
        {"side 2 double step the other way", Pawn, kBlue, 2, 3, 4, 3, {}, R},
        {"side 1 double step the other way", Pawn, kRed, 7, 3, 5, 3, {}, R},
        {"side 2 single step", Pawn, kBlue, 4, 1, 3, 1, {}, C},
        {"side 2 backwards", Pawn, kBlue, 4, 1, 5, 1, {}, R},
        {"side 2 captures", Pawn, kBlue, 4, 1, 3, 2, {{3, 2, Knight, kRed}}, C},
        {"side 2 diagonal onto an empty square", Pawn, kBlue, 4, 1, 3, 2, {}, R},
        {"side 2 takes the king", Pawn, kBlue, 2, 6, 1, 5, {{1, 5, King, kRed}}, K},
    });
}

// The knight's jumps by row and column distance, from a corner so that every distance 0..7 fits.
TEST(KnightRules, AcceptsTheLShapesAndEveryJumpOfAtLeastThreeInBothDirections) {
    // A distance is wide when it is 0 or at least 3; 1 and 2 count only as part of an L.
    auto wide = [](int d) { return d == 0 || d >= 3; };
    for (int dr = 0; dr <= 7; ++dr) {
        for (int dc = 0; dc <= 7; ++dc) {
            // Staying on the square would pass as wide in both directions, so it is left out.
            if (dr == 0 && dc == 0) continue;
            Board b;
            b.put({1, 1, Knight, kRed});
            float unused = 0;
            const Verdict v = rf::judgeMove(Knight, b.query(kRed, 1, 1, 1 + dr, 1 + dc), unused);
            // Both distances must be wide unless the jump is an L: (3,0) and (3,4) pass, (3,1) and
            // (2,2) do not. Of the 63 targets 37 are accepted, 2 of them L-shapes.
            const bool accepted = (dr == 1 && dc == 2) || (dr == 2 && dc == 1) || (wide(dr) && wide(dc));
            EXPECT_EQ(accepted ? C : R, v) << "rows " << dr << ", columns " << dc;
        }
    }
}

// The squares in between play no part, but the owner of the target does: (1,2)->(1,5) has the
// accepted distances 0 and 3 and is refused only for the king of its own side standing there.
TEST(KnightRules, JumpsOverPiecesButNotOntoItsOwn) {
    runCases({
        {"L-shape (1,2)->(3,3)", Knight, kRed, 1, 2, 3, 3, {}, C},
        {"L-shape (1,2)->(2,4)", Knight, kRed, 1, 2, 2, 4, {}, C},
        {"L-shape backwards and left", Knight, kBlue, 5, 5, 3, 4, {}, C},
        {"three rows straight over pieces", Knight, kRed, 1, 2, 4, 2, {{2, 2, Pawn, kRed}, {3, 2, Pawn, kBlue}}, C},
        {"corner to corner", Knight, kRed, 1, 1, 8, 8, {}, C},
        {"three rows, one column", Knight, kRed, 1, 1, 4, 2, {}, R},
        {"two and two", Knight, kRed, 3, 3, 5, 5, {}, R},
        {"one and one", Knight, kRed, 3, 3, 4, 4, {}, R},
        {"onto its own piece at an L", Knight, kRed, 1, 2, 3, 3, {{3, 3, Pawn, kRed}}, R},
        {"onto an opponent's piece", Knight, kBlue, 8, 7, 6, 6, {{6, 6, Bishop, kRed}}, C},
        {"onto the opponent's king by a wide jump", Knight, kRed, 1, 2, 8, 5, {{8, 5, King, kBlue}}, K},
        {"onto its own king", Knight, kRed, 1, 2, 1, 5, {{1, 5, King, kRed}}, R},
    });
}

// Neither distance may exceed 1, so (4,4)->(6,5) fails on its two rows although the one column
// would do.
TEST(KingRules, OneSquareAnyWay) {
    runCases({
        {"up", King, kRed, 4, 4, 3, 4, {}, C},
        {"down right", King, kRed, 4, 4, 5, 5, {}, C},
        {"left", King, kBlue, 4, 4, 4, 3, {}, C},
        {"up left", King, kBlue, 4, 4, 3, 3, {}, C},
        {"two along a row", King, kRed, 4, 4, 4, 6, {}, R},
        {"two along a column", King, kRed, 4, 4, 6, 4, {}, R},
        {"a knight's jump", King, kRed, 4, 4, 6, 5, {}, R},
        {"onto its own piece", King, kRed, 4, 4, 5, 4, {{5, 4, Pawn, kRed}}, R},
        {"captures diagonally", King, kRed, 4, 4, 5, 3, {{5, 3, Rook, kBlue}}, C},
        {"takes the king next to it", King, kBlue, 4, 4, 4, 5, {{4, 5, King, kRed}}, K},
    });
}

// The blockers stand at the ends of the path, where a loop bound off by one would miss them: (7,7)
// is the last square before (8,8) going down right, and the first one after (8,8) going up left.
TEST(BishopRules, DiagonalsWithClearPaths) {
    runCases({
        {"neighbouring diagonal", Bishop, kRed, 4, 4, 5, 5, {}, C},
        {"neighbouring diagonal onto an opponent", Bishop, kRed, 4, 4, 3, 5, {{3, 5, Pawn, kBlue}}, C},
        {"long clear diagonal down right", Bishop, kRed, 1, 1, 8, 8, {}, C},
        {"blocked down right", Bishop, kRed, 1, 1, 8, 8, {{7, 7, Pawn, kBlue}}, R},
        {"blocked down left", Bishop, kRed, 2, 6, 5, 3, {{3, 5, Pawn, kRed}}, R},
        {"blocked up right", Bishop, kBlue, 7, 2, 4, 5, {{5, 4, Pawn, kBlue}}, R},
        {"blocked up left", Bishop, kBlue, 8, 8, 5, 5, {{7, 7, Pawn, kRed}}, R},
        {"clear up left with pieces beside the path",
         Bishop,
         kBlue,
         8,
         8,
         5,
         5,
         {{7, 8, Pawn, kRed}, {8, 7, Pawn, kRed}},
         C},
        {"a piece on the target is not in the path", Bishop, kRed, 1, 3, 4, 6, {{4, 6, Knight, kBlue}}, C},
        {"onto its own piece", Bishop, kRed, 1, 3, 4, 6, {{4, 6, Knight, kRed}}, R},
        {"two rows, one column", Bishop, kRed, 4, 4, 6, 5, {}, R},
        {"along a row", Bishop, kRed, 4, 4, 4, 7, {}, R},
        {"king on a clear diagonal", Bishop, kRed, 3, 2, 6, 5, {{6, 5, King, kBlue}}, K},
        {"king behind a piece", Bishop, kRed, 3, 2, 6, 5, {{6, 5, King, kBlue}, {4, 3, Pawn, kRed}}, R},
    });
}

// Between neighbouring squares there is nothing to check, so 8->7 passes. For the move onto its
// own piece (4,5) is empty, so the refusal comes from the target's owner and not from the path.
TEST(RookRules, RowsAndColumnsWithClearPaths) {
    runCases({
        {"clear along a row right", Rook, kRed, 4, 1, 4, 8, {}, C},
        {"clear along a row left onto an opponent", Rook, kRed, 4, 8, 4, 2, {{4, 2, Queen, kBlue}}, C},
        {"blocked along a row right", Rook, kRed, 4, 1, 4, 8, {{4, 5, Pawn, kBlue}}, R},
        {"blocked along a row left", Rook, kBlue, 4, 8, 4, 2, {{4, 3, Pawn, kBlue}}, R},
        {"clear down a column", Rook, kRed, 1, 1, 6, 1, {}, C},
        {"blocked down a column", Rook, kRed, 1, 1, 6, 1, {{2, 1, Pawn, kRed}}, R},
        {"blocked up a column", Rook, kBlue, 8, 8, 3, 8, {{4, 8, Pawn, kRed}}, R},
        {"neighbouring square", Rook, kBlue, 8, 8, 7, 8, {}, C},
        {"diagonal", Rook, kRed, 4, 4, 5, 5, {}, R},
        {"onto its own piece", Rook, kRed, 4, 4, 4, 6, {{4, 6, Pawn, kRed}}, R},
        {"king along a clear column", Rook, kBlue, 8, 5, 3, 5, {{3, 5, King, kRed}}, K},
    });
}

// A move must fit a row, a column or a diagonal before its path matters. The path also comes
// before the king: from (8,4) to (4,8) the pawn on (5,7) turns a hand-off into a refusal.
TEST(QueenRules, AnyLineWithAClearPath) {
    runCases({
        {"along a row", Queen, kRed, 4, 4, 4, 1, {}, C},
        {"along a column", Queen, kRed, 4, 4, 8, 4, {{8, 4, Rook, kBlue}}, C},
        {"along a diagonal", Queen, kRed, 4, 4, 1, 7, {}, C},
        {"blocked row", Queen, kRed, 4, 4, 4, 1, {{4, 3, Pawn, kBlue}}, R},
        {"blocked column", Queen, kRed, 4, 4, 8, 4, {{6, 4, Pawn, kRed}}, R},
        {"blocked diagonal", Queen, kRed, 4, 4, 1, 7, {{2, 6, Pawn, kRed}}, R},
        {"a knight's jump", Queen, kRed, 4, 4, 6, 5, {}, R},
        {"onto its own piece", Queen, kBlue, 4, 4, 4, 5, {{4, 5, Pawn, kBlue}}, R},
        {"king along a clear line", Queen, kBlue, 8, 4, 4, 8, {{4, 8, King, kRed}}, K},
        {"king behind a piece", Queen, kBlue, 8, 4, 4, 8, {{4, 8, King, kRed}, {5, 7, Pawn, kBlue}}, R},
    });
}

TEST(PathChecks, LookOnlyBetweenAndNeverClearTheFlag) {
    Board b;
    b.put({5, 5, Pawn, kBlue});
    struct Check {
        // A plain function pointer lets the three checks share one table.
        void (*check)(const MoveQuery&, float&);
        int fromRow, fromCol, toRow, toCol;
        bool blocked;
    };
    // The one piece stands on (5,5). It blocks when it lies strictly between the ends, as in
    // (3,3)->(7,7), but not as the target of (3,3)->(5,5), nor when the line misses it:
    // (2,4)->(6,8) runs through (3,5), (4,6) and (5,7).
    const Check checks[] = {
        {checkDiagonalPath, 3, 3, 7, 7, true},  {checkDiagonalPath, 7, 3, 3, 7, true},
        {checkDiagonalPath, 3, 7, 7, 3, true},  {checkDiagonalPath, 7, 7, 3, 3, true},
        {checkDiagonalPath, 3, 3, 5, 5, false}, {checkDiagonalPath, 4, 4, 5, 5, false},
        {checkDiagonalPath, 2, 4, 6, 8, false}, {checkRowPath, 5, 1, 5, 8, true},
        {checkRowPath, 5, 8, 5, 1, true},       {checkRowPath, 5, 6, 5, 8, false},
        {checkRowPath, 5, 4, 5, 5, false},      {checkColumnPath, 1, 5, 8, 5, true},
        {checkColumnPath, 8, 5, 2, 5, true},    {checkColumnPath, 8, 5, 5, 5, false},
        {checkColumnPath, 1, 4, 8, 4, false},
    };
    for (const Check& c : checks) {
        const MoveQuery q = b.query(kRed, c.fromRow, c.fromCol, c.toRow, c.toCol);
        float flag = 0;
        c.check(q, flag);
        EXPECT_EQ(c.blocked ? 1.0f : 0.0f, flag)
            << "(" << c.fromRow << "," << c.fromCol << ")->(" << c.toRow << "," << c.toCol << ")";
        // Run for the clear paths as well, where a check that wrote its result both ways would put
        // 0 here. A flag once set thus survives later checks, and resetting it is left to the
        // caller.
        float set = 1;
        c.check(q, set);
        EXPECT_EQ(1.0f, set) << "a check never sets the flag back to 0";
    }
}

}  // namespace
