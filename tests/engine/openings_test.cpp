// The start positions of engine matches: none is decided by a king that can be taken at once.
#include <gtest/gtest.h>

#include "engine/movegen.h"
#include "engine/openings.h"

namespace {

TEST(Openings, NoKingCanBeTakenAndEachIsNew) {
    const std::vector<engine::Position> openings = engine::matchOpenings(12);
    ASSERT_EQ(12u, openings.size());
    for (size_t i = 0; i < openings.size(); ++i) {
        const engine::Position& p = openings[i];
        SCOPED_TRACE(engine::formatPosition(p));
        EXPECT_NE(engine::startPosition(), p);
        for (const engine::Move& m : engine::legalMoves(p)) EXPECT_FALSE(engine::takesKing(p, m));
        for (size_t j = 0; j < i; ++j) EXPECT_NE(openings[j], p);
    }
    EXPECT_EQ(openings, engine::matchOpenings(12)) << "the same seed gives the same openings";
    EXPECT_NE(openings, engine::matchOpenings(12, 2));
}

}  // namespace
