// Pacing of the emulated clock against the wall clock, as pure functions: the browser's sleeps and
// frames, the skip, the window's refresh times and when a poll may wait for events.
#include <gtest/gtest.h>

#include "services/backend.h"
#include "services/pacing.h"

namespace {

TEST(Pacing, SleepsWhenAheadSkipsWhenFarBehind) {
    const struct {
        double emulated, wall, sleep, goOn;
    } cases[] = {
        {1.000, 1.000, 0, 1.000},      // in step
        {1.004, 1.000, 0, 1.004},      // a little ahead: run on
        {1.010, 1.000, 0.010, 1.010},  // ahead: sleep the lead away
        {0.960, 1.000, 0, 0.960},      // a little behind: catch up by running
        {0.900, 1.000, 0, 1.000},      // far behind: skip to the wall clock
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(svc::pacingSleep(c.emulated, c.wall), c.sleep, 1e-12) << c.emulated;
        EXPECT_DOUBLE_EQ(svc::pacingSkip(c.emulated, c.wall), c.goOn) << c.emulated;
    }
}

TEST(Pacing, AtMostSeventyFramesASecondAndOnlyChangedOnes) {
    EXPECT_TRUE(svc::frameDue(true, -1, 0));        // the first frame
    EXPECT_FALSE(svc::frameDue(false, 0, 10));      // nothing changed
    EXPECT_FALSE(svc::frameDue(true, 1.0, 1.010));  // 10 ms after the last frame
    EXPECT_TRUE(svc::frameDue(true, 1.0, 1.015));   // a 70th of a second later
}

TEST(Pacing, EachRefreshIsShownAtItsOwnTime) {
    // Refresh k falls at k/70 s of emulated time, also right on a boundary.
    const struct {
        double emulated;
        long long refresh;
    } counts[] = {{0, 0}, {0.0142, 0}, {1.0 / 70, 1}, {0.5, 35}, {1.0, 70}, {2.0, 140}, {100.0, 7000}};
    for (const auto& c : counts) EXPECT_EQ(svc::refreshCount(c.emulated), c.refresh) << c.emulated;
    // The sleep before a refresh ends on the refresh's time, not in chunks: 70 even frames a second.
    const struct {
        long long refresh;
        double wall, sleep;
    } sleeps[] = {
        {70, 0.990, 0.010},  // early: sleep till 1.000
        {70, 1.000, 0},      // on time
        {71, 1.000, 1.0 / 70},
        {70, 1.020, 0},  // late: show at once
    };
    for (const auto& c : sleeps)
        EXPECT_NEAR(svc::sleepBeforeRefresh(c.refresh, c.wall), c.sleep, 1e-9) << c.refresh << " at " << c.wall;
}

TEST(Pacing, OnlyALoopThatPollsWhileNothingChangesWaitsForEvents) {
    const struct {
        int unchangedRefreshes, pollsUnchanged;
        bool screenChanged, keyWaiting, waits;
        const char* what;
    } cases[] = {
        {3, 8, false, false, true, "a menu waiting for a key"},
        {500, 40000, false, false, true, "the same, long after"},
        {2, 500, false, false, false, "something was drawn two refreshes ago"},
        {10, 1, false, false, false, "an animation that polls once after a long still step"},
        {10, 0, false, false, false, "a spark drawn and taken back before every poll"},
        {10, 100, true, false, false, "something new is drawn and not shown yet"},
        {10, 100, false, true, false, "a key is waiting to be read"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(svc::mayWaitForEvents(c.unchangedRefreshes, c.pollsUnchanged, c.screenChanged, c.keyWaiting), c.waits)
            << c.what;
}

}  // namespace
