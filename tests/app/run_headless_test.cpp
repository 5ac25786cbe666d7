// Whole runs through runHeadless: exit statuses, keys at their times, files closed on every path.
#include <gtest/gtest.h>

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
    EXPECT_EQ(text.substr(0, 41 * 3), "READY" + std::string(35, ' ') + "\nq" + std::string(39, ' ') + "\nENTER" +
                                           std::string(35, ' ') + "\n");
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
    app::runHeadless("", dir.str(), [&](svc::Services& s) { first = s.secondsSinceMidnight(); }, 8 * 3600 + 0.5);
    EXPECT_NEAR(first, 8 * 3600 + 0.5, 0.01);
}

}  // namespace
