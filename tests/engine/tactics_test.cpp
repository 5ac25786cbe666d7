// What every level must see: a king that can be taken is taken; from level 3 up, the own king is
// never left to be taken when some move avoids it, and a forced capture of the king in two or
// three moves is played by its shortest way, as an exhaustive solver finds it.
#include <gtest/gtest.h>

#include "engine/movegen.h"
#include "engine/search.h"
#include "forced_capture.h"
#include "parse_position.h"

namespace {

// One board to try. The text gives rows 1 to 8 and then the number of the side to move; capitals
// are side 1's pieces, small letters side 2's. A null position stands for the start position, but
// only the king-taking test handles that, so entries in kKingToSave need their text.
struct TacticsCase {
    const char* name;
    const char* position;  // row 1 first
};

// Looks one move ahead, for the side to move only. Called on a position after applyMove, which
// passes the turn, it therefore tells whether the opponent can take the king of the side that just
// moved.
bool canTakeKing(const engine::Position& p) {
    for (const engine::Move& m : engine::legalMoves(p))
        if (engine::takesKing(p, m)) return true;
    return false;
}

using rftest::parse;

// In each entry the side to move must already have the king within reach. The test asserts this
// first, so a mistyped board shows up as a bad case and not as a failure of the search.
const TacticsCase kKingToTake[] = {
    {"the start position: the knight's long jump from row 1, column 2 to the king", nullptr},
    {"a pawn takes the king on the far row rather than promote",
     "K.......\n........\n........\n........\n........\n........\nP..P....\n....k...\n1\n"},
    {"side 2's bishop takes the king rather than the queen",
     "....K...\n........\n........\n.......b\n...Q....\n....p...\n........\nk.......\n2\n"},
    {"a rook along a clear column",
     "..R.....\n........\n....q...\n........\n........\n........\n........\n..k....K\n1\n"},
    {"king takes king", "........\n........\n........\n...Kk...\n........\n........\n........\n........\n2\n"},
    {"the knight's corner-to-corner jump while the own king is threatened",
     "N...K...\n........\n........\n........\n........\n........\n........\n....r..k\n1\n"},
};

TEST(Tactics, EveryLevelTakesAKingThatCanBeTaken) {
    for (const TacticsCase& c : kKingToTake) {
        SCOPED_TRACE(c.name);
        const engine::Position p = c.position ? parse(c.position) : engine::startPosition();
        ASSERT_TRUE(canTakeKing(p)) << "the case must offer the king";
        for (int level = engine::kMinLevel; level <= engine::kMaxLevel; ++level) {
            SCOPED_TRACE("level " + std::to_string(level));
            const engine::SearchResult r = engine::chooseMove(p, level);
            // Asks only that the chosen move takes the king, not which piece does it, so a board
            // with several such captures needs no fixed answer.
            EXPECT_TRUE(engine::takesKing(p, r.move)) << engine::describeMove(r.move);
        }
    }
}

// Each entry has to meet two conditions, both asserted below: the mover cannot take a king at
// once, which would end the game before the threat counts, and at least one of its moves leaves
// its own king out of reach.
const TacticsCase kKingToSave[] = {
    {"a knight's long jump threatens the king; a pawn could take a queen instead",
     "....K...\n...PPP..\n..q.....\n........\n........\n........\n.....ppp\n....n..k\n1\n"},
    {"the queen shields the king from a rook and must not take the enemy queen",
     "....K...\n....Q...\n........\n......q.\n........\n........\n........\n....r..k\n1\n"},
    {"side 2's king is threatened by a pawn; a rook could be taken instead",
     "K.......\n........\n.......R\n........\n........\n........\n...P....\n....k..r\n2\n"},
    {"a knight three rows away threatens the king",
     "...QK...\n...PPP..\n........\n....n...\n........\n........\n........\n.......k\n1\n"},
    {"a bishop threatens side 2's king in a middle game",
     "R...K..R\nPPP..PPP\n..N.....\n........\n.B......\n........\npp...ppp\nr.bqk..r\n2\n"},
};

TEST(Tactics, LevelsThreeUpNeverLeaveTheirKingToBeTaken) {
    for (const TacticsCase& c : kKingToSave) {
        SCOPED_TRACE(c.name);
        const engine::Position p = parse(c.position);
        ASSERT_FALSE(canTakeKing(p)) << "the mover must not have a king to take";
        bool escapeExists = false;
        // Plays every legal move and asks whether the opponent could then take the king. One move
        // without such a reply is enough; if there were none, even a perfect search would fail the
        // case.
        for (const engine::Move& m : engine::legalMoves(p))
            escapeExists = escapeExists || !canTakeKing(engine::applyMove(p, m));
        ASSERT_TRUE(escapeExists) << "the case must offer a way out";
        for (int level = 3; level <= engine::kMaxLevel; ++level) {
            SCOPED_TRACE("level " + std::to_string(level));
            const engine::SearchResult r = engine::chooseMove(p, level);
            EXPECT_FALSE(canTakeKing(engine::applyMove(p, r.move))) << engine::describeMove(r.move);
        }
    }
}

// Only the winning side's moves are counted. A 2 means move, reply, capture, which is three plies;
// a 3 means five plies.
struct ForcedCase {
    int moves;  // the fewest moves of the side to move that force the king's capture
    const char* position;
};

// Found by the solver among sparse random positions; the last in 3 is one a search that stops at
// the first capture it finds plays the long way at every level.
const ForcedCase kForced[] = {
    {2, "....K...\n........\n.....q.k\n........\n........\n........\n..n.....\n........\n2\n"},
    {2, "........\n........\n........\n......N.\n........\nk.......\n.......Q\nK.....Q.\n1\n"},
    {2, ".rN.....\n.....R..\n........\n....K...\n....p...\n....k...\n........\n........\n1\n"},
    {2, "........\n........\nK.......\np......b\n....R...\n....N...\n...k....\n.......N\n1\n"},
    {2, "....q...\n........\n...K....\n........\n........\n........\n......k.\n....q...\n2\n"},
    {3, "......K.\n........\n........\n.......k\n........\n.......N\n........\n........\n1\n"},
    {3, "........\n........\n....n...\n.p......\n.k......\n.....Kp.\n.......Q\n........\n2\n"},
    {3, "K.......\n........\n........\n........\n.....r..\n........\n...r....\n.k......\n2\n"},
    {3, "........\n.B....N.\n........\n........\n...K.k..\n........\n........\n........\n1\n"},
    {3, "........\n.....n..\n...p....\n........\n.P...k..\n...K....\n........\n....rN..\n2\n"},
    {3, ".......K\n..R.....\n........\n......k.\n........\n....N...\n........\n........\n1\n"},
    {3, "....R...\n........\n........\nn.......\n..pK....\n........\n...B....\nk.......\n2\n"},
    {3, "........\n........\n.K......\n....B...\n........\n..P.....\nk.......\n.....Q..\n1\n"},
};

TEST(Tactics, LevelsThreeUpTakeTheKingTheShortestWay) {
    for (const ForcedCase& c : kForced) {
        const engine::Position p = parse(c.position);
        SCOPED_TRACE(engine::formatPosition(p));
        // Confirms the table's number with the solver before the search is judged by it, so a
        // wrong distance stops the test here.
        ASSERT_EQ(c.moves, rftest::shortestForcedCapture(p, c.moves)) << "the case's distance";
        for (int level = 3; level <= engine::kMaxLevel; ++level) {
            SCOPED_TRACE("level " + std::to_string(level));
            const engine::SearchResult r = engine::chooseMove(p, level);
            // The solver judges the first move instead of a stored answer, so any move that keeps
            // to the distance passes.
            EXPECT_TRUE(rftest::beginsForcedCapture(p, r.move, c.moves)) << engine::describeMove(r.move);
            // The score has to show the win too: the right move picked with an ordinary score
            // would fail here.
            EXPECT_GE(r.score, engine::kWinBound);
        }
    }
}

// A beginner can beat level 1: it does not see every capture in three moves.
TEST(Tactics, LevelOneMissesSomeCaptureInThree) {
    bool missed = false;
    for (const ForcedCase& c : kForced) {
        const engine::Position p = parse(c.position);
        // Cases in 2 are skipped without a search, and once one miss is found the short circuit
        // stops further searches. The assertion needs just one miss, so it does not say which case
        // it was.
        missed = missed || (c.moves == 3 && !rftest::beginsForcedCapture(p, engine::chooseMove(p, 1).move, 3));
    }
    EXPECT_TRUE(missed);
}

}  // namespace
