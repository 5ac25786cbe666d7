// The engine's move generator counted against the game's own piece rules, move sequence by move
// sequence (perft), from the start position and from positions built to reach the odd rules.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/movegen.h"
#include "tests/engine/rules_reference.h"

namespace {

struct PerftCase {
    const char* name;
    const char* rows;  // row 1 (side 1's home row) first
    int sideToMove;
    int depth;

    std::optional<engine::Position> position() const {
        return engine::parsePosition(std::string(rows) + std::to_string(sideToMove) + "\n");
    }
};

// Pawns on their double-step rows; in each side's way a piece on the first or the second square.
constexpr const char* kDoubleStepRows =
    "....K...\n"
    "PPPPPPPP\n"
    "n.......\n"
    ".b.P....\n"
    "..p.....\n"
    ".....N..\n"
    "pppppppp\n"
    "....k...\n";

const PerftCase kCases[] = {
    {"promotions for both sides, a pawn taking the king on the far row",
     "K.B.....\n"
     "...p.p..\n"
     "........\n"
     "........\n"
     "........\n"
     "........\n"
     ".P.P..P.\n"
     "n.r....k\n",
     1, 4},
    {"side 2 takes the king along a clear row at once",
     "R...K..r\n"
     "PPP..PPP\n"
     "..N.....\n"
     "........\n"
     "...b....\n"
     "........\n"
     "ppp..ppp\n"
     "....k...\n",
     2, 3},
    {"knights in the middle jump over both camps",
     "R.BQKB.R\n"
     "PPPPPPPP\n"
     "........\n"
     "...N....\n"
     "....n...\n"
     "........\n"
     "pppppppp\n"
     "r.bqkb.r\n",
     1, 3},
    {"line pieces blocked by pieces of both sides",
     "...K....\n"
     "........\n"
     ".R.p.B..\n"
     "........\n"
     ".P.Q.p..\n"
     "........\n"
     ".b.r.q..\n"
     "......k.\n",
     1, 4},
    {"pawns on their double-step rows with pieces in the way, side 1 to move", kDoubleStepRows, 1, 3},
    {"pawns on their double-step rows with pieces in the way, side 2 to move", kDoubleStepRows, 2, 3},
    {"a middle game, side 2 to move",
     "R.B.K..R\n"
     "PP..QPPP\n"
     "..N..N..\n"
     "..Pp....\n"
     "...P.b..\n"
     "..n..n..\n"
     "pp..qppp\n"
     "r...kb.r\n",
     2, 3},
    {"pawns of each side on the other's home row and a king hemmed in by its own pieces",
     "p......P\n"
     "........\n"
     "........\n"
     "...PPP..\n"
     "...PKP..\n"
     "...PPP..\n"
     "........\n"
     "P......p\n",
     1, 4},
};

TEST(Perft, CraftedPositionsMatchTheGamesRules) {
    for (const PerftCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const auto p = c.position();
        ASSERT_TRUE(p);
        for (int depth = 1; depth <= c.depth; ++depth)
            EXPECT_EQ(rftest::referencePerft(*p, depth), engine::perft(*p, depth)) << "depth " << depth;
    }
}

TEST(Perft, StartPositionMatchesTheGamesRulesToDepth4) {
    const engine::Position start = engine::startPosition();
    for (int depth = 1; depth <= 4; ++depth)
        EXPECT_EQ(rftest::referencePerft(start, depth), engine::perft(start, depth)) << "depth " << depth;
}

// The generator's list and applyMove agree with perft's own walk: each listed move is counted
// once and a king capture is not played on.
TEST(Perft, LegalMovesAndApplyMoveAddUpToPerft) {
    for (const PerftCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const auto p = c.position();
        ASSERT_TRUE(p);
        uint64_t total = 0;
        for (const engine::Move& m : engine::legalMoves(*p))
            total += engine::takesKing(*p, m) ? 0 : engine::perft(engine::applyMove(*p, m), 1);
        EXPECT_EQ(engine::perft(*p, 2), total);
    }
}

// A king capture ends the line: it counts at its own depth and is not counted again deeper.
TEST(Perft, AKingCaptureCountsOnlyAtItsOwnDepth) {
    struct Case {
        const char* rows;
        int depth;
        uint64_t count;
    };
    // Kings alone, side 1's in the corner next to side 2's: side 1 has 3 moves, one takes the
    // king; after each of the other two side 2's king has 8, the capture among them.
    const Case cases[] = {
        {"K.......\n.k......\n........\n........\n........\n........\n........\n........\n", 1, 3},
        {"K.......\n.k......\n........\n........\n........\n........\n........\n........\n", 2, 16},
    };
    for (const Case& c : cases) {
        const auto p = engine::parsePosition(std::string(c.rows) + "1\n");
        ASSERT_TRUE(p);
        EXPECT_EQ(c.count, engine::perft(*p, c.depth)) << "depth " << c.depth;
        EXPECT_EQ(c.count, rftest::referencePerft(*p, c.depth)) << "depth " << c.depth;
    }
}

}  // namespace
