// The search beyond single tactics: the same answer on every run, the caller's poll, quick wins,
// no return to earlier positions when ahead, and a won ending played out to the king.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/movegen.h"
#include "engine/search.h"
#include "engine/table_score.h"
#include "engine/transposition.h"
#include "parse_position.h"

namespace {

using rftest::parse;

// About level: neither side has more than a small edge.
const char* const kMiddleGame =
    "R.BQKB.R\n"
    ".PP..PPP\n"
    "...P....\n"
    "P...P...\n"
    "....p.b.\n"
    "........\n"
    "pppp.ppp\n"
    ".rbqk.r.\n"
    "1\n";

// Side 1 is a queen and a rook ahead against a lone king that no piece reaches yet.
const char* const kWonEnding =
    "K.......\n"
    ".R......\n"
    "........\n"
    "..Q.....\n"
    "........\n"
    "........\n"
    "........\n"
    ".......k\n"
    "1\n";

TEST(Search, SamePositionAndLevelGiveTheSameMove) {
    const engine::Position p = parse(kMiddleGame);
    for (int level = engine::kMinLevel; level <= engine::kMaxLevel; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        const engine::SearchResult first = engine::chooseMove(p, level);
        const engine::SearchResult second = engine::chooseMove(p, level);
        EXPECT_EQ(first.move, second.move);
        EXPECT_EQ(first.score, second.score);
        EXPECT_EQ(first.nodes, second.nodes);
        EXPECT_GE(first.depth, 1);
    }
}

TEST(Search, HigherLevelsSearchFurther) {
    const engine::Position p = parse(kMiddleGame);
    for (int level = engine::kMinLevel; level < engine::kMaxLevel; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        const engine::SearchResult lower = engine::chooseMove(p, level);
        const engine::SearchResult higher = engine::chooseMove(p, level + 1);
        EXPECT_LT(lower.nodes, higher.nodes);
        EXPECT_LE(lower.depth, higher.depth);
    }
}

TEST(Search, PollIsCalledAndMayAbortTheSearch) {
    const engine::Position p = parse(kMiddleGame);
    int calls = 0;
    const engine::SearchResult polled = engine::chooseMove(p, engine::kMaxLevel, [&] { ++calls; });
    // About one call every 4096 nodes.
    EXPECT_GE(calls, static_cast<int>(polled.nodes / 4096));
    EXPECT_LE(calls, static_cast<int>(polled.nodes / 4096) + 1);

    int before = 0;
    EXPECT_THROW(engine::chooseMove(p, engine::kMaxLevel,
                                    [&] {
                                        if (++before == 3) throw std::runtime_error("window closed");
                                    }),
                 std::runtime_error);
    EXPECT_EQ(3, before);
    // Neither the poll nor the aborted search before it changes what the search finds.
    const engine::SearchResult plain = engine::chooseMove(p, engine::kMaxLevel);
    EXPECT_EQ(plain.move, polled.move);
    EXPECT_EQ(plain.score, polled.score);
    EXPECT_EQ(plain.nodes, polled.nodes);
}

TEST(Search, ScoresAForcedKingCaptureByItsDistance) {
    // Two rooks on rows 7 and 6 against a king on row 8 with nowhere to go: whatever side 2 does,
    // side 1 takes the king on its next move.
    const engine::Position p =
        parse("K.......\n........\n........\n........\n........\n.R......\nR.......\n.......k\n1\n");
    for (int level = 3; level <= engine::kMaxLevel; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        const engine::SearchResult r = engine::chooseMove(p, level);
        EXPECT_EQ(engine::kWinScore - 2, r.score) << engine::describeMove(r.move);
    }
}

// A win stored in the table at one ply and found again at another: the king falls as many plies
// below the node as before. Scores short of a win are stored as they are.
TEST(Search, TheTableKeepsWinScoresCountedFromTheNode) {
    const struct {
        int score, storedAt, readAt, read;
    } cases[] = {
        {engine::kWinScore - 5, 3, 7, engine::kWinScore - 9},        // taken 2 plies below the node
        {engine::kWinScore - 5, 3, 1, engine::kWinScore - 3},        // the same, nearer the root
        {-(engine::kWinScore - 6), 2, 4, -(engine::kWinScore - 8)},  // the mover's king lost 4 plies below
        {-(engine::kWinScore - 6), 2, 0, -(engine::kWinScore - 4)},  // the same at the root
        {engine::kWinBound - 1, 3, 9, engine::kWinBound - 1},        // short of a win
        {-150, 3, 9, -150},
    };
    engine::TranspositionTable table(16, true);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.score) + " stored at ply " + std::to_string(c.storedAt));
        table.store(42, engine::Move{}, 3, engine::Bound::Exact, engine::scoreToTable(c.score, c.storedAt));
        const engine::TableEntry* e = table.probe(42);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(engine::scoreFromTable(e->score, c.readAt), c.read);
        EXPECT_EQ(engine::scoreFromTable(e->score, c.storedAt), c.score);
    }
}

TEST(Search, AheadItDoesNotReturnToAnEarlierPosition) {
    const engine::Position p = parse(kWonEnding);
    const engine::Move usual = engine::chooseMove(p, 4).move;
    ASSERT_FALSE(engine::takesKing(p, usual));
    // A game in which the position after `usual` stood two moves ago, with the same material.
    const engine::Position again = engine::applyMove(p, usual);
    const engine::Position y = engine::applyMove(again, engine::legalMoves(again).front());
    const engine::Position z = engine::applyMove(y, engine::legalMoves(y).back());
    ASSERT_EQ(1, y.sideToMove);
    ASSERT_EQ(2, z.sideToMove);
    const std::vector<engine::Position> earlier = {again, y, z};
    const engine::SearchResult r = engine::chooseMoveInGame(earlier, p, 4);
    EXPECT_FALSE(r.move == usual) << engine::describeMove(r.move);
    EXPECT_GT(r.score, 0);
}

// A queen against a lone king in the middle of the board: no capture is in reach of the search at
// first, so only steady progress wins, and a side that shuffles would run out of plies.
TEST(Search, AWonEndingIsPlayedOutToTheKing) {
    std::vector<engine::Position> game;
    engine::Position p = parse("K.......\n........\n........\n...Q....\n........\n........\n........\n....k...\n1\n");
    int takenBy = 0;
    for (int ply = 0; ply < 80 && takenBy == 0; ++ply) {
        const engine::Move m = engine::chooseMoveInGame(game, p, p.sideToMove == 1 ? 3 : 2).move;
        if (engine::takesKing(p, m)) takenBy = p.sideToMove;
        game.push_back(p);
        p = engine::applyMove(p, m);
    }
    EXPECT_EQ(1, takenBy) << engine::formatPosition(p);
}

}  // namespace
