// The openings that keep the knights: every one of the list meets the rules of an opening, the
// numbers and seeds name them as documented, and positions that break a rule are refused.
#include <gtest/gtest.h>

#include "engine/movegen.h"
#include "engine/openings.h"
#include "parse_position.h"

namespace {

using rftest::parse;

TEST(Openings, EveryOneOfTheListIsFairAndNew) {
    const std::vector<engine::Position> openings = engine::matchOpenings(engine::openingCount());
    // A list of none or one would pass the loop without comparing any pair, so the test stops here
    // instead.
    ASSERT_GE(openings.size(), 2u);
    for (size_t i = 0; i < openings.size(); ++i) {
        const engine::Position& p = openings[i];
        SCOPED_TRACE(engine::formatPosition(p));
        EXPECT_TRUE(engine::isFairOpening(p));
        // Checked move by move as well, so that this rule does not rest on isFairOpening alone.
        for (const engine::Move& m : engine::legalMoves(p)) EXPECT_FALSE(engine::takesKing(p, m));
        // Comparing only with earlier entries meets each pair once and never an opening with
        // itself.
        for (size_t j = 0; j < i; ++j) EXPECT_NE(openings[j], p);
    }
}

TEST(Openings, NumbersAndSeedsNameTheList) {
    const int count = engine::openingCount();
    // Numbers start at 1 and wrap: 0 is taken as 1, and count + 1 comes round to 1 again.
    EXPECT_EQ(engine::openingNumber(1), engine::openingNumber(0));
    EXPECT_EQ(engine::openingNumber(1), engine::openingNumber(count + 1));
    // Without this, a function that returned the same opening for every number would satisfy the
    // wrapping checks.
    EXPECT_NE(engine::openingNumber(1), engine::openingNumber(2));
    // Seeds start at 0, one below the numbers: seed 4 names number 5, and seed count wraps to
    // number 1.
    EXPECT_EQ(engine::openingNumber(5), engine::openingFor(4));
    EXPECT_EQ(engine::openingNumber(1), engine::openingFor(static_cast<uint64_t>(count)));
    // The second argument is the first number wanted, so this asks for numbers 2, 3 and 4. The
    // size is asserted before the loop indexes the result.
    const std::vector<engine::Position> fromTwo = engine::matchOpenings(3, 2);
    ASSERT_EQ(3u, fromTwo.size());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(engine::openingNumber(2 + i), fromTwo[static_cast<size_t>(i)]);
}

TEST(Openings, PositionsThatBreakARuleAreRefused) {
    const struct {
        const char* why;
        const char* position;
    } kRefused[] = {
        {"side 1 takes the king at once",
         "RNBQKBNR\nPPPPPPPP\n........\n........\n........\n........\npppppppp\nrnbqkbnr\n1\n"},
        {"side 2 has no knight", "R.BQKB.R\nPPPPPPPP\n..N..N..\n........\n........\n..b..b..\npppppppp\nr..qk..r\n1\n"},
        {"side 1's queen reaches side 2's king along its column",
         "RN..K.NR\nPPP..PPP\n........\n........\n....Q...\n..n..n..\nppp..ppp\nr...k..r\n2\n"},
        {"the mover forces the king's capture in two moves",
         "........\n........\n........\n......N.\n........\nk.......\n.......Q\nK.....Q.\n1\n"},
    };
    // isFairOpening answers only yes or no, so the reason serves as a label for failures. A
    // mistyped position cannot pass as a refusal, since parse records a failure of its own before
    // it returns an empty board.
    for (const auto& c : kRefused) {
        SCOPED_TRACE(c.why);
        EXPECT_FALSE(engine::isFairOpening(parse(c.position)));
    }
}

}  // namespace
