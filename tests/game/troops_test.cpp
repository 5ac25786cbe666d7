// The troop counters by side and kind: each (side, kind) reaches its own field of GameStats, and
// side 2's pawns stay the integer counter.
#include <gtest/gtest.h>

#include "core/troops.h"

namespace {

using namespace rf;

TEST(Troops, EachSideAndKindHasItsOwnCounter) {
    const struct {
        int side, kind;
        float GameStats::*real;
    } cases[] = {
        {1, King, &GameStats::player1Kings},     {2, King, &GameStats::player2Kings},
        {1, Queen, &GameStats::player1Queens},   {2, Queen, &GameStats::player2Queens},
        {1, Rook, &GameStats::player1Rooks},     {2, Rook, &GameStats::player2Rooks},
        {1, Bishop, &GameStats::player1Bishops}, {2, Bishop, &GameStats::player2Bishops},
        {1, Knight, &GameStats::player1Knights}, {2, Knight, &GameStats::player2Knights},
        {1, Pawn, &GameStats::player1Pawns},     {2, Pawn, nullptr},  // side 2's pawns: int16
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("side " + std::to_string(c.side) + ", kind " + std::to_string(c.kind));
        GameStats st;
        setTroopsLeft(st, c.side, c.kind, 7);
        loseTroop(st, c.side, c.kind);
        const float field = c.real ? st.*c.real : st.player2Pawns;
        EXPECT_EQ(field, 6);
        EXPECT_EQ(troopsLeft(st, c.side, c.kind), 6);
        // Nothing else moved: every other counter still reads 0.
        for (const auto& other : cases) {
            if (&other == &c) continue;
            EXPECT_EQ(troopsLeft(st, other.side, other.kind), 0) << other.side << "/" << other.kind;
        }
    }
}

TEST(Troops, CaughtIsTheOpponentsStartCountMinusWhatItHasLeft) {
    GameState s;
    GameStats& st = s.gameStats;
    for (int side = 1; side <= 2; ++side)
        for (int kind = Pawn; kind <= King; ++kind) setTroopsLeft(st, side, kind, startingTroops(kind));
    EXPECT_EQ(troopsCaught(s, 1, Pawn), 0);
    loseTroop(st, 2, Pawn);
    loseTroop(st, 2, Pawn);
    loseTroop(st, 1, Rook);
    EXPECT_EQ(troopsCaught(s, 1, Pawn), 2);  // side 1 took two of side 2's eight pawns
    EXPECT_EQ(troopsCaught(s, 2, Rook), 1);
    EXPECT_EQ(troopsCaught(s, 2, Pawn), 0);
    EXPECT_EQ(st.player2Pawns, 6);
    // A game that began without side 2's knights: none of them was caught in it.
    s.startTroops[2][Knight] = 0;
    setTroopsLeft(st, 2, Knight, 0);
    EXPECT_EQ(troopsCaught(s, 1, Knight), 0);
    const struct {
        int kind;
        float count;
    } starts[] = {{Pawn, 8}, {Knight, 2}, {Bishop, 2}, {Rook, 2}, {Queen, 1}, {King, 1}};
    for (const auto& s : starts) EXPECT_EQ(startingTroops(s.kind), s.count) << s.kind;
}

}  // namespace
