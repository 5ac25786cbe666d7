// What a search plays from: always a pass it finished, the same move with a memory kept from move
// to move as without, and the draw rules when they are on.
#include <gtest/gtest.h>

#include <vector>

#include "engine/movegen.h"
#include "engine/openings.h"
#include "engine/search.h"
#include "parse_position.h"

namespace {

using rftest::parse;

// The low levels' budgets end most first iterations of a middle game before they are done: the
// move must still be that of the last pass finished, as the same search with no budget and no
// deeper iteration than the one finished plays it.
TEST(SearchPasses, TheLowLevelsPlayOnlyFromAFinishedPass) {
    const std::vector<engine::Position> middleGames = engine::matchOpenings(30);
    ASSERT_EQ(30u, middleGames.size());
    for (int level : {1, 2}) {
        for (const engine::Position& p : middleGames) {
            SCOPED_TRACE(engine::formatPosition(p));
            const engine::SearchResult r = engine::chooseMove(p, level);
            engine::SearchSettings unlimited = engine::levelSettings(level);
            unlimited.nodeBudget = 1ULL << 40;
            unlimited.maxDepth = r.depth;
            EXPECT_EQ(r.move, engine::search({}, p, unlimited).move) << "level " << level << ", depth " << r.depth;
        }
    }
}

// A memory kept from move to move (its transposition table emptied by generations, not cleared)
// gives each search the same result as a fresh one.
TEST(SearchPasses, AKeptMemoryChangesNoMove) {
    const std::vector<engine::Position> positions = engine::matchOpenings(2);
    engine::SearchMemory memory;
    for (int round = 0; round < 2; ++round)
        for (const engine::Position& p : positions) {
            const engine::SearchResult kept = engine::search(memory, {}, p, engine::levelSettings(3));
            const engine::SearchResult fresh = engine::chooseMove(p, 3);
            EXPECT_EQ(fresh.move, kept.move);
            EXPECT_EQ(fresh.score, kept.score);
            EXPECT_EQ(fresh.nodes, kept.nodes);
        }
}

// Side 1 is far ahead, and 99 plies have gone by without a capture or a pawn move: with the draw
// rules on, any quiet move draws at once, so it takes the knight (the only capture) or moves a
// pawn; with them off, nothing draws and the move is the search's usual one.
TEST(SearchPasses, WithTheDrawRulesTheFiftyMoveCountIsKept) {
    const engine::Position p = parse(
        "K.......\n"
        "P.......\n"
        "........\n"
        "...Q....\n"
        "........\n"
        "........\n"
        "...n....\n"
        ".R.....k\n"
        "1\n");
    // Earlier positions with the same pieces elsewhere: the count goes back 99 plies.
    engine::Position elsewhere = p;
    std::swap(elsewhere.board[engine::squareIndex(1, 1)], elsewhere.board[engine::squareIndex(1, 2)]);
    const std::vector<engine::Position> earlier(99, elsewhere);
    engine::SearchSettings s = engine::levelSettings(3);
    s.drawRules = true;
    const engine::SearchResult r = engine::search(earlier, p, s);
    EXPECT_TRUE(p.board[r.move.to] != 0 || engine::kindOf(p.board[r.move.from]) == engine::Pawn)
        << engine::describeMove(r.move);
    EXPECT_GT(r.score, 0);
    s.drawRules = false;
    EXPECT_GT(engine::search(earlier, p, s).score, 300);
}

}  // namespace
