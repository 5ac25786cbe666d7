// The ending tables: values of small positions worked out by hand, every placement of a few
// tables agreeing with its moves one ply on, and the levels playing won endings against perfect
// defence from the tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/ending_tables.h"
#include "engine/movegen.h"
#include "engine/search.h"
#include "engine/tools/ending_play.h"
#include "parse_position.h"

namespace {

using rftest::parse;

// Rows 1 (side 1's home row) to 8, then the side to move.
std::string board(const char* r1, const char* r2, const char* r3, const char* r4, const char* r5, const char* r6,
                  const char* r7, const char* r8, int mover) {
    return std::string(r1) + "\n" + r2 + "\n" + r3 + "\n" + r4 + "\n" + r5 + "\n" + r6 + "\n" + r7 + "\n" + r8 + "\n" +
           std::to_string(mover) + "\n";
}

constexpr const char* e = "........";

struct ValueCase {
    const char* what;
    std::string position;
    int value;  // plies to the capture: odd, the side to move takes the king; even, its own is taken
};

// The issue's example of a bishop's win that the levels missed: side 1 to move, win in 13.
const std::string kBishopWin = board(".k......", e, e, "B.......", "...K....", e, e, e, 1);
// The issue's example of a queen against a rook that level 5 took 193 plies over: win in 23.
const std::string kQueenAgainstRook = board(e, e, e, ".Q......", "..K.....", e, "..r.....", "k.......", 1);

TEST(EndingTables, ValuesOfSmallPositionsWorkedOutByHand) {
    const ValueCase cases[] = {
        {"kings side by side, side 1 to move", board("K.......", ".k......", e, e, e, e, e, e, 1), 1},
        {"kings side by side, side 2 to move", board("K.......", ".k......", e, e, e, e, e, e, 2), 1},
        {"kings two columns apart: the king steps away", board("K.k.....", e, e, e, e, e, e, e, 1), 0},
        {"a lone king boxed in a corner by the queen must step into her reach",
         board("K.......", e, e, e, e, "......Q.", e, ".......k", 2), 2},
        {"the same with the queen's side to move: a waiting move, then the capture",
         board("K.......", e, e, e, e, "......Q.", e, ".......k", 1), 3},
        {"the rook closes row 8 with its king in front of the lone one",
         board(".......R", e, e, e, e, "K.......", e, "k.......", 1), 3},
        {"a knight four rows away along a column takes the king",
         board("N.......", e, e, e, "k.......", e, e, ".......K", 1), 1},
        {"a pawn takes the king diagonally forwards", board("K.......", e, e, "...P....", "....k...", e, e, e, 1), 1},
        {"a side 2 pawn takes forwards too, towards row 1", board(e, e, e, "...K....", "....p...", e, e, ".......k", 2),
         1},
        {"the bishop's win of the issue", kBishopWin, 13},
    };
    engine::EndingTables tables;
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.what);
        const engine::Position p = parse(c.position.c_str());
        ASSERT_TRUE(tables.prepare(p));
        EXPECT_EQ(c.value, tables.probe(p).value_or(-1));
    }
}

// The value a placement must have from its moves: the king taken at once; else a move to a lost
// position, the shortest; else a draw; else the longest loss.
int valueByItsMoves(const engine::EndingTables& tables, const engine::Position& p) {
    int shortestWin = 1000, longestLoss = 0;
    bool draw = false;
    for (const engine::Move& m : engine::legalMoves(p)) {
        if (engine::takesKing(p, m)) return 1;
        const int v = tables.probe(engine::applyMove(p, m)).value_or(-1);
        if (v == 0)
            draw = true;
        else if (engine::moverLoses(v))
            shortestWin = std::min(shortestWin, v + 1);
        else
            longestLoss = std::max(longestLoss, v + 1);
    }
    if (shortestWin < 1000) return shortestWin;
    if (draw || longestLoss == 0) return 0;
    return longestLoss;
}

TEST(EndingTables, EveryPlacementAgreesWithItsMoves) {
    struct Case {
        const char* ending;
        size_t placements;  // of the pieces on different squares, pawns off their far row
    };
    // Kings: 32 squares for side 1's (the mirror gives the rest) times 63, either side to move.
    // With a pawn, off row 8: side 1's king on rows 1-7 (28 squares) or row 8 (4), side 2's on
    // rows 1-7 or row 8, the pawn on what is left of rows 1-7. Named from side 2's view, the
    // ending is looked up the other way round.
    const Case cases[] = {{"KvK", 2 * 32 * 63},
                          {"KQvK", 2 * 32 * 63 * 62},
                          {"KBvK", 2 * 32 * 63 * 62},
                          {"KvKP", 2 * (28 * (55 * 54 + 8 * 55) + 4 * (56 * 55 + 7 * 56))}};
    engine::EndingTables tables;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ending);
        ASSERT_TRUE(tables.prepare(c.ending));
        const engine::EndingTable* t = tables.table(c.ending);
        ASSERT_NE(nullptr, t);
        const size_t pieces = t->material().size() + 2;
        size_t placements = 0, checked = 0, wrong = 0;
        for (size_t i = 0; i < t->values().size(); ++i) {
            if (t->values()[i] == engine::kNoPlacement) continue;
            ++placements;
            if (i % 5 != 0 && pieces > 2) continue;  // a fifth of them is enough to catch a fault
            const engine::Placement pl = engine::placementAt(i, pieces);
            engine::Position p;
            for (int k = 0; k < pl.count; ++k)
                p.board[pl.squares[k]] = k == 0   ? static_cast<int8_t>(engine::King)
                                         : k == 1 ? static_cast<int8_t>(-engine::King)
                                                  : t->material()[k - 2];
            p.sideToMove = pl.mover + 1;
            ++checked;
            if (valueByItsMoves(tables, p) != t->values()[i] && ++wrong <= 3)
                ADD_FAILURE() << engine::formatPosition(p) << "table " << int(t->values()[i]) << ", by its moves "
                              << valueByItsMoves(tables, p);
        }
        EXPECT_EQ(0u, wrong) << "of " << checked;
        EXPECT_EQ(c.placements, placements);
    }
}

}  // namespace

namespace {

// Won positions of the three-piece endings, spread over the distance to the capture, and the
// issue's bishop win; every level from 3 wins each against perfect defence, level 5 in the
// fewest plies the tables allow (so within the optimum + 10).
TEST(EndingPlay, TheLevelsFromThreeWinTheThreePieceEndings) {
    engine::EndingTables tables;
    std::vector<engine::Position> won = {parse(kBishopWin.c_str())};
    for (const char* ending : {"KQvK", "KRvK", "KBvK", "KNvK", "KPvK"}) {
        ASSERT_TRUE(tables.prepare(ending));
        const std::vector<engine::Position> some = engine::wonPositions(tables, ending, 6, 7);
        ASSERT_EQ(6u, some.size());
        won.insert(won.end(), some.begin(), some.end());
    }
    engine::SearchMemory memory(tables);
    for (const engine::Position& p : won) {
        SCOPED_TRACE(engine::formatPosition(p));
        for (int level = 3; level <= engine::kMaxLevel; ++level) {
            const engine::EndingGame g = engine::playWonEnding(memory, p, engine::levelSettings(level));
            EXPECT_TRUE(g.won) << "level " << level;
            if (level == engine::kMaxLevel) {
                EXPECT_EQ(g.optimum, g.plies);
            }
            EXPECT_LE(g.plies, g.optimum + 10) << "level " << level;
        }
    }
}

// The issue's queen against a rook (the four-piece table takes seconds to build): level 5 wins in
// the optimum, levels 3 and 4 convert it.
TEST(EndingPlay, TheQueenAgainstTheRookOfTheIssueIsConverted) {
#if defined(__SANITIZE_ADDRESS__)
    // Unoptimised and instrumented the build takes a minute; the three-piece tables above run
    // the same solver under the sanitizers.
    GTEST_SKIP() << "a four-piece table is built in the optimised builds only";
#endif
    engine::EndingTables tables;
    const engine::Position p = parse(kQueenAgainstRook.c_str());
    ASSERT_TRUE(tables.prepare(p));
    EXPECT_EQ(23, tables.probe(p).value_or(-1));
    engine::SearchMemory memory(tables);
    for (int level = 3; level <= engine::kMaxLevel; ++level) {
        const engine::EndingGame g = engine::playWonEnding(memory, p, engine::levelSettings(level));
        EXPECT_TRUE(g.won) << "level " << level;
        EXPECT_LE(g.plies, g.optimum + (level == engine::kMaxLevel ? 0 : 10)) << "level " << level;
    }
}

// A memory builds a four-piece table the first time it meets one only when it is told to (the
// game's computer player's is); without, the position is searched.
TEST(EndingPlay, FourPieceTablesAreBuiltOnlyWhereAllowed) {
    const engine::Position p = parse(kQueenAgainstRook.c_str());
    engine::SearchMemory plain;
    EXPECT_FALSE(engine::search(plain, {}, p, engine::levelSettings(3)).fromTable);
    EXPECT_EQ(0u, plain.endings().count());
    const engine::Position threePieces = parse(kBishopWin.c_str());
    EXPECT_TRUE(engine::search(plain, {}, threePieces, engine::levelSettings(5)).fromTable);
    EXPECT_FALSE(engine::search(plain, {}, threePieces, engine::levelSettings(2)).fromTable);
    // Allowed, still not with a pawn: its promotions lead into a dozen four-piece tables first.
    engine::SearchMemory allowed;
    allowed.buildFourPieceEndings(true);
    const engine::Position rookAgainstPawn =
        parse(board("K.......", e, e, e, "...R....", e, ".p......", "......k.", 1).c_str());
    EXPECT_FALSE(engine::search(allowed, {}, rookAgainstPawn, engine::levelSettings(3)).fromTable);
    EXPECT_FALSE(allowed.endings().table("KRvKP"));
}

}  // namespace
