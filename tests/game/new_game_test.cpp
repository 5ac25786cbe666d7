// A new game, the speed calibration and the delay unit.
#include <gtest/gtest.h>

#include "core/board.h"
#include "core/speed.h"
#include "game/new_game.h"
#include "game_fixture.h"
#include "scratch_folder.h"
#include "screen_text.h"
#include "services/costs.h"

using namespace rftest;

namespace {

// Runs the game core on an emulated clock and compares the resulting state with fixed numbers. The
// first two tests fill the state, load the piece images and call newGame, which must rewrite the
// game figures, the owner grid and the side to move but leave the settings alone. The others
// measure a call by reading emulatedSeconds before and after it. They meet in speedFactor:
// calibrateSpeed sets it, and delayUnits scales by it to get loop passes.
TEST(NewGame, ResetsTheGameStatsButKeepsColoursKeysRecordsAndSpeed) {
    ScratchFolder dir(ScratchFolder::Enter);
    writePieceFiles();
    TestGame rig(TestGame::Bare);
    rf::GameState& s = rig.g.state;
    s.player1Color = 140;
    s.player2Color = 3;
    s.cursorColor = 77;
    rf::loadPieceImages(rig.g);
    s.keyBindings = {"w", "s", "a", "d", svc::keys::kEnter};
    s.speedFactor = 123.5f;
    s.recordsTable[1] = 83.25f;
    s.recordsTable[39] = 2;
    // What a finished game leaves behind.
    rf::GameStats& st = s.gameStats;
    // st refers into s.gameStats, so the checks after newGame read the live figures.
    st = {1, 2, 3, 4, 0, 1, -1, 0, 1, 0, 2, 1, 0, 2, 3, 5};

    rf::newGame(rig.g);

    EXPECT_EQ(st.turnStartTime, 0);
    EXPECT_EQ(st.turnElapsed, 0);
    EXPECT_EQ(st.player1TotalTime, 0);
    EXPECT_EQ(st.player2TotalTime, 0);
    for (float v : {st.player1Kings, st.player2Kings, st.player1Queens, st.player2Queens}) EXPECT_EQ(v, 1);
    for (float v :
         {st.player1Rooks, st.player2Rooks, st.player1Bishops, st.player2Bishops, st.player1Knights, st.player2Knights})
        EXPECT_EQ(v, 2);
    EXPECT_EQ(st.player1Pawns, 8);
    EXPECT_EQ(st.player2Pawns, 8);

    EXPECT_EQ(s.player1Color, 140);
    EXPECT_EQ(s.player2Color, 3);
    EXPECT_EQ(s.cursorColor, 77);
    EXPECT_EQ(s.currentColor, 140);
    EXPECT_EQ(s.keyBindings.upKey, "w");
    EXPECT_EQ(s.keyBindings.enterKey, svc::keys::kEnter);
    EXPECT_EQ(s.speedFactor, 123.5f);
    EXPECT_EQ(s.recordsTable[1], 83.25f);
    EXPECT_EQ(s.recordsTable[39], 2);
    EXPECT_EQ(s.ownerGrid[2][5], 140);
    EXPECT_EQ(s.ownerGrid[7][5], 3);
    // The board in the kept colours: square (1,1) in side 2's, (1,2) in side 1's.
    EXPECT_EQ(rig.screen().pixel(61, 21), 3);
    EXPECT_EQ(rig.screen().pixel(92, 21), 140);
}

TEST(NewGame, SideColoursAreRoundedIntoTheOwnerGrid) {
    ScratchFolder dir(ScratchFolder::Enter);
    writePieceFiles();
    TestGame rig(TestGame::Bare);
    rf::GameState& s = rig.g.state;
    s.player1Color = 112.5f;  // ties go to the even neighbour
    s.player2Color = 26.6f;
    rf::loadPieceImages(rig.g);
    rf::newGame(rig.g);
    EXPECT_EQ(s.ownerGrid[1][1], 112);
    EXPECT_EQ(s.ownerGrid[8][8], 27);
    // currentColor is rounded like the grid; an unrounded 112.5 would equal none of the squares
    // holding 112.
    EXPECT_EQ(s.currentColor, 112);
}

// Uses a rig of its own, so no factor carries over between calls, and returns the emulated seconds
// spent.
double calibrate(double startOfDay, float& factor) {
    TestGame rig(TestGame::Bare, startOfDay);
    rig.backend.timeLimit = 30;  // a measurement that never ends fails instead of hanging
    const double before = rig.svc.emulatedSeconds();
    rf::calibrateSpeed(rig.g);
    factor = rig.g.state.speedFactor;
    return rig.svc.emulatedSeconds() - before;
}

TEST(CalibrateSpeed, MeasuresTwoSecondsAlsoAcrossMidnight) {
    float noon = 0, midnight = 0;
    const double noonSeconds = calibrate(12 * 3600.0, noon);
    // 86399 seconds into the day, so midnight falls one second into the two-second measurement.
    const double midnightSeconds = calibrate(23 * 3600.0 + 59 * 60 + 59, midnight);  // 23:59:59
    EXPECT_NEAR(noonSeconds, 2, 0.01);
    EXPECT_NEAR(midnightSeconds, 2, 0.01);
    EXPECT_GT(noon, 100);
    EXPECT_NEAR(midnight, noon, noon * 0.01);
}

TEST(CalibrateSpeed, CountsOnFromTheFactorItFinds) {
    float fresh = 0;
    calibrate(12 * 3600.0, fresh);
    TestGame rig(TestGame::Bare);
    // The count goes on from this value: 1400 + n here against 1300 + n on a fresh rig, hence the
    // difference of 100.
    rig.g.state.speedFactor = 1400;
    rf::calibrateSpeed(rig.g);
    EXPECT_NEAR(rig.g.state.speedFactor, fresh + 100, 1);
}

TEST(DelayUnits, ChargesTheWholePassesOfTheUnit) {
    TestGame rig(TestGame::Bare);
    rig.g.state.speedFactor = 10.7f;
    // Only the difference of two clock readings counts, so earlier calls on the same rig do not
    // disturb the result.
    auto cost = [&](double n) {
        const double before = rig.svc.emulatedSeconds();
        rf::delayUnits(rig.g, n);
        return rig.svc.emulatedSeconds() - before;
    };
    // The yardstick: ten passes charged directly, without going through speedFactor.
    const double tenPasses = [&] {
        const double before = rig.svc.emulatedSeconds();
        rig.svc.spendLoopPasses(10);
        return rig.svc.emulatedSeconds() - before;
    }();
    EXPECT_GE(tenPasses, 10 * svc::costs::kEmptyLoopPass);
    EXPECT_DOUBLE_EQ(cost(1), tenPasses);  // floor(10.7)
    EXPECT_DOUBLE_EQ(cost(0.05), 0);       // below one pass: nothing at all
    EXPECT_GT(cost(3), cost(2));           // 32 passes against 21
}

}  // namespace
