// Whole runs through runHeadless: exit statuses, keys at their times, files closed on every path.
#include <gtest/gtest.h>

#include <functional>

#include "app/run_program.h"
#include "png_read.h"
#include "scratch_folder.h"

namespace {

using rftest::ScopedChdir;
using rftest::ScratchFolder;

TEST(RunHeadless, ExitStatuses) {
    ScratchFolder dir;
    EXPECT_EQ(app::runHeadless("", dir.str(), [](svc::Services& s) { s.endProgram(); }), 0);
    EXPECT_EQ(app::runHeadless("", dir.str(), [](svc::Services&) {}), 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(app::runHeadless("", dir.str(), [](svc::Services& s) { s.fail("redking.fac: missing"); }), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("redking.fac: missing"), std::string::npos);
    testing::internal::CaptureStderr();
    EXPECT_EQ(app::runHeadless("", dir.str(), [](svc::Services& s) { s.readNumber(13); }), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("13"), std::string::npos);
    testing::internal::CaptureStderr();
    EXPECT_EQ(app::runHeadless("up\nbogus", dir.str(), [](svc::Services&) { ADD_FAILURE() << "ran"; }), 2);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("line 2"), std::string::npos);
    EXPECT_EQ(app::runHeadless("\"ab\"", dir.str(),
                               [](svc::Services& s) {
                                   for (;;) s.pollKey();
                               }),
              3);
}

TEST(RunHeadless, ProgramSeesTheScriptedKeysAtTheirTimes) {
    ScratchFolder dir;
    std::vector<std::pair<std::string, double>> seen;
    const int status = app::runHeadless("\"q\" wait 1.5 enter snap done", dir.str(), [&](svc::Services& s) {
        s.printText("READY");
        for (;;) {
            const std::string k = s.pollKey();
            if (!k.empty()) {
                seen.emplace_back(k, s.emulatedSeconds());
                s.printText(k == "\r" ? "ENTER" : k);
            }
        }
    });
    EXPECT_EQ(status, 3);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].first, "q");
    EXPECT_EQ(seen[1].first, "\r");
    EXPECT_GE(seen[1].second - seen[0].second, 1.5);
    EXPECT_LT(seen[1].second - seen[0].second, 1.51);
    const std::string text = slurp(dir.file("done.txt"));
    EXPECT_EQ(text.substr(0, 41 * 3),
              "READY" + std::string(35, ' ') + "\nq" + std::string(39, ' ') + "\nENTER" + std::string(35, ' ') + "\n");
}

// A loop that only waits for a key gets through a day-long wait in a few turns, and reads the key
// when it comes; a loop that reads the clock, draws something new or draws random numbers turns
// as often as ever, since skipping its turns would change what it does.
TEST(RunHeadless, OnlyALoopThatChangesNothingSkipsAWait) {
    using Turn = std::function<void(svc::Services&, long turn)>;
    constexpr long kStepsEveryTurn = 0;
    const struct {
        const char* loop;
        Turn turn;
        long mostTurns;  // kStepsEveryTurn: not skipped, every turn is made
    } cases[] = {
        {"polls only", [](svc::Services&, long) {}, 3},
        {"repaints the same text",
         [](svc::Services& s, long) {
             s.locateText(2, 15);
             s.printText("Chose piece");
         },
         4},
        {"repaints the same pixel", [](svc::Services& s, long) { s.setPixel(5, 5, 9); }, 4},
        // The line fills the screen first; from then on every scroll leaves the same screen.
        {"scrolls the same line", [](svc::Services& s, long) { s.printText("again"); }, 25 + 4},
        {"draws a new pixel",
         [](svc::Services& s, long turn) { s.setPixel(turn % 320, turn / 320 % 200, 1 + turn % 200); },
         kStepsEveryTurn},
        {"draws random numbers", [](svc::Services& s, long) { s.randomUnit(); }, kStepsEveryTurn},
        {"reads the clock", [](svc::Services& s, long) { s.secondsSinceMidnight(); }, kStepsEveryTurn},
    };
    for (const auto& c : cases) {
        ScratchFolder dir;
        const bool skips = c.mostTurns != kStepsEveryTurn;
        const double wait = skips ? 86400 : 2;
        long turns = 0;
        double readAt = -1;
        app::runHeadless("wait " + std::to_string(wait) + " \"x\"", dir.str(), [&](svc::Services& s) {
            for (;; ++turns) {
                c.turn(s, turns);
                if (!s.pollKey().empty()) break;
            }
            readAt = s.emulatedSeconds();
        });
        // The key is read at the first poll after it is due, skipped or not; no turn costs 5 ms.
        EXPECT_GE(readAt, wait) << c.loop;
        EXPECT_LT(readAt, wait + 5e-3) << c.loop;
        if (skips)
            EXPECT_LE(turns, c.mostTurns) << c.loop;
        else
            EXPECT_GT(turns, wait / 200e-6) << c.loop;  // none of these turns costs 200 us
    }
}

// A program that waits with a timeout of its own still sees the timeout, however long the wait.
TEST(RunHeadless, AWaitDoesNotSkipPastATimeoutThatReadsTheClock) {
    ScratchFolder dir;
    bool timedOut = false;
    app::runHeadless("wait 86400 \"x\"", dir.str(), [&](svc::Services& s) {
        const float start = s.secondsSinceMidnight();
        while (s.pollKey().empty())
            if (s.secondsSinceMidnight() - start >= 5) {
                timedOut = true;
                s.endProgram();
            }
    });
    EXPECT_TRUE(timedOut);
}

TEST(RunHeadless, FilesAreClosedOnEveryPath) {
    ScratchFolder dir;
    ScopedChdir inDir(dir.str());
    EXPECT_EQ(app::runHeadless("", ".",
                               [&](svc::Services& s) {
                                   s.openTextFile("out.txt", svc::FileMode::Write, 12);
                                   s.writeNumber(12, 0.25f);
                                   s.pollKey();  // the script has run out: the program ends here
                               }),
              3);
    EXPECT_EQ(slurp("out.txt"), ".25\r\n");
}

TEST(RunHeadless, TheClockStartsAtTheGivenTimeOfDay) {
    ScratchFolder dir;
    float first = -1;
    app::runHeadless(
        "", dir.str(), [&](svc::Services& s) { first = s.secondsSinceMidnight(); }, 8 * 3600 + 0.5);
    EXPECT_NEAR(first, 8 * 3600 + 0.5, 0.01);
}

}  // namespace
