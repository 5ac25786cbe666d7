// The services facade: the emulated clock and its costs, the backend reports, keys, random, files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <utility>

#include "scratch_folder.h"
#include "scripted_backend.h"
#include "services/costs.h"
#include "services/services.h"

namespace {

using namespace svc;

using rftest::ScriptedBackend;

// A keyboard without a script: polls after the last key find none.
ScriptedBackend keyboard() {
    ScriptedBackend b;
    b.endWhenKeysRunOut = false;
    return b;
}

TEST(Services, WorkloadsCostWhatTheTableSays) {
    struct Case {
        const char* name;
        void (*run)(Services&);
        double expected;
    };
    using namespace costs;
    const Case cases[] = {
        {"fill a 320x15 box", [](Services& s) { s.fillBox(0, 0, 320, 14, 1); }, kCallOverhead + 320 * 15 * kPixelWrite},
        {"1000 pixels",
         [](Services& s) {
             for (int i = 0; i < 1000; ++i) s.setPixel(i % 320, i / 320, 3);
         },
         1000 * (kCallOverhead + kPixelWrite)},
        {"offscreen pixel", [](Services& s) { s.setPixel(-5, -5, 3); }, kCallOverhead},
        {"print 13 characters", [](Services& s) { s.printText("NOT YOUR TURN", PrintEnd::Stay); },
         kCallOverhead + 13 * kCharPrinted},
        {"print with a scroll",
         [](Services& s) {
             s.locateText(25, 1);
             s.printText("A");
             s.printText("B");
         },
         3 * kCallOverhead + 2 * kCharPrinted + kScroll},
        {"capture and blit", [](Services& s) { s.blitSprite(0, 0, s.captureSprite(0, 0, 28, 18), PutAction::Or); },
         2 * kCallOverhead + 29 * 19 * (kPixelRead + kPixelWrite)},
        {"read a pixel", [](Services& s) { s.readPixel(1, 1); }, kCallOverhead + kPixelRead},
        {"mode switch and clear",
         [](Services& s) {
             s.setScreenMode(ScreenMode::HighRes16);
             s.clearScreen();
         },
         2 * kCallOverhead + kModeSwitch + kClearScreen},
        {"100 key polls",
         [](Services& s) {
             for (int i = 0; i < 100; ++i) s.pollKey();
         },
         100 * (kCallOverhead + kKeyPoll)},
        {"100 clock reads",
         [](Services& s) {
             for (int i = 0; i < 100; ++i) s.secondsSinceMidnight();
         },
         100 * (kCallOverhead + kClockRead)},
        {"10 random numbers",
         [](Services& s) {
             for (int i = 0; i < 10; ++i) s.randomUnit();
         },
         10 * (kCallOverhead + kRandom)},
        {"5000 loop passes", [](Services& s) { s.spendLoopPasses(5000); }, kCallOverhead + 5000 * kEmptyLoopPass},
        {"colour and locate",
         [](Services& s) {
             s.setTextColor(3);
             s.locateText(2, 2);
         },
         2 * kCallOverhead},
    };
    for (const Case& c : cases) {
        ScriptedBackend b = keyboard();
        Services s(b);
        c.run(s);
        EXPECT_NEAR(s.emulatedSeconds(), c.expected, 1e-9) << c.name;
    }
}

TEST(Services, FileOperationsCostWhatTheTableSays) {
    const rftest::ScratchFolder folder;
    const std::filesystem::path& dir = folder.path();
    const std::string name = (dir / "n.txt").string();
    ScriptedBackend b = keyboard();
    Services s(b);
    s.openTextFile(name, FileMode::Write, 1);
    for (int i = 0; i < 10; ++i) s.writeNumber(1, i);
    s.closeFile(1);
    s.openTextFile(name, FileMode::Read, 1);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(s.readNumber(1), i);
    s.closeFile(1);
    using namespace costs;
    EXPECT_NEAR(s.emulatedSeconds(), 24 * kCallOverhead + 4 * kFileOpenClose + 10 * kNumberWritten + 10 * kNumberRead,
                1e-9);
    std::filesystem::remove_all(dir);
}

// A save charges its opening, completed file and rename and the text written; the game files' save
// charges nothing, whether it succeeds or fails, so that keeping them never moves the period clock.
TEST(Services, ASaveAtNoCostLeavesTheClockAsItWas) {
    const rftest::ScratchFolder folder;
    const std::string name = (folder.path() / "g.pgn").string();
    const std::string unwritable = (folder.path() / "none" / "g.pgn").string();
    using namespace costs;
    ScriptedBackend b = keyboard();
    Services s(b);
    s.saveFiles({{name, 1}}, [&] { s.writeText(1, "1. e4\n"); });
    EXPECT_NEAR(s.emulatedSeconds(), 4 * kCallOverhead + 3 * kFileOpenClose + kNumberWritten, 1e-9);
    const double before = s.emulatedSeconds();
    s.saveFilesAtNoCost({{name, 1}}, [&] { s.writeText(1, "1. d4\n"); });
    EXPECT_EQ(rftest::readFile(name), "1. d4\n");
    EXPECT_THROW(s.saveFilesAtNoCost({{unwritable, 1}}, [&] { s.writeText(1, "x\n"); }), SaveError);
    EXPECT_EQ(s.emulatedSeconds(), before);
    s.pollKey();  // charged again after the failed save
    EXPECT_GT(s.emulatedSeconds(), before);
}

TEST(Services, BackendSeesTheScreenOfEveryRefreshAndHearsAtEveryPoll) {
    ScriptedBackend b = keyboard();
    std::vector<int> seenPixels;  // the colour of pixel (1, 1) at each advance
    b.onAdvance = [&](double, const Screen& screen) { seenPixels.push_back(screen.pixel(1, 1)); };
    Services s(b);
    // 3000 pixels of 21 us each, 63 ms: four refreshes pass. Pixel (1, 1) takes a new colour every
    // 100 calls, so its colour tells which call the backend saw. Besides the refreshes the backend
    // hears of the clock every millisecond.
    constexpr double kCall = costs::kCallOverhead + costs::kPixelWrite;
    for (int i = 0; i < 3000; ++i) s.setPixel(1, 1, i / 100);
    for (size_t i = 1; i < b.advances.size(); ++i) EXPECT_LE(b.advances[i] - b.advances[i - 1], 1e-3 + kCall);
    for (int k = 1; k <= 4; ++k) {
        // The first call whose cost carries the clock past refresh k, and the screen right after it.
        const double due = k / kRefreshRate;
        const int call = static_cast<int>(std::ceil(due / kCall - 1e-9));
        const auto at = std::lower_bound(b.advances.begin(), b.advances.end(), due);
        ASSERT_NE(at, b.advances.end()) << "refresh " << k;
        EXPECT_NEAR(*at, call * kCall, 1e-9) << "refresh " << k;
        EXPECT_EQ(seenPixels[at - b.advances.begin()], (call - 1) / 100) << "refresh " << k;
    }
    // A step drawn and taken back within a fraction of a millisecond is seen when a refresh falls
    // in between: go to 0.1 ms before the next refresh, report there, then draw across it.
    const double next = (refreshCount(s.emulatedSeconds()) + 1) / kRefreshRate;
    s.spendLoopPasses((next - 1e-4 - s.emulatedSeconds() - 2 * costs::kCallOverhead - costs::kClockRead) /
                      costs::kEmptyLoopPass);
    s.secondsSinceMidnight();
    ASSERT_LT(s.emulatedSeconds(), next);
    const size_t reported = b.advances.size();
    s.setPixel(1, 1, 99);
    s.spendLoopPasses(2e-4 / costs::kEmptyLoopPass);
    s.setPixel(1, 1, 0);
    ASSERT_EQ(b.advances.size(), reported + 1);  // the refresh's report alone
    EXPECT_EQ(seenPixels.back(), 99);
    s.pollKey();
    ASSERT_EQ(b.pollTimes.size(), 1u);
    EXPECT_DOUBLE_EQ(b.pollTimes[0], s.emulatedSeconds());
    EXPECT_DOUBLE_EQ(b.advances.back(), s.emulatedSeconds());
    EXPECT_EQ(seenPixels.back(), 0);
    const size_t before = b.advances.size();
    s.secondsSinceMidnight();
    EXPECT_EQ(b.advances.size(), before + 1);
}

TEST(Services, ClockSkipsForwardWhenTheBackendSaysSo) {
    ScriptedBackend b = keyboard();
    Services s(b);
    b.skipTo = 5.0;
    s.pollKey();
    EXPECT_DOUBLE_EQ(s.emulatedSeconds(), 5.0);
    EXPECT_DOUBLE_EQ(b.pollTimes[0], 5.0);
    b.skipTo = 1.0;  // an earlier time never turns the clock back
    s.spendLoopPasses(1000);
    EXPECT_GT(s.emulatedSeconds(), 5.0);
}

TEST(Services, SecondsSinceMidnightWrapsAtMidnight) {
    ScriptedBackend b = keyboard();
    b.timeOfDay = 86400 - 1;
    Services s(b);
    const float first = s.secondsSinceMidnight();
    EXPECT_NEAR(first, 86399.0f, 0.01f);
    s.spendLoopPasses(2.0 / costs::kEmptyLoopPass);  // two seconds later
    const float later = s.secondsSinceMidnight();
    EXPECT_GE(later, 0.9f);
    EXPECT_LT(later, 1.1f);
}

// The game measures its delay unit by counting clock reads until two seconds have passed; what that
// yields follows from the cost table alone and must give a usable animation step.
TEST(Services, CalibrationLoopYieldsAUsableDelayUnit) {
    ScriptedBackend b = keyboard();
    Services s(b);
    const float start = s.secondsSinceMidnight();
    long passes = 0;
    while (s.secondsSinceMidnight() - start < 2.0f) ++passes;
    const double unit = passes / 14.0 * costs::kEmptyLoopPass;
    EXPECT_GE(unit, 0.010);
    EXPECT_LE(unit, 0.030);
    // A delay of that many passes takes that long on the emulated clock.
    const double before = s.emulatedSeconds();
    s.spendLoopPasses(std::floor(passes / 14.0));
    EXPECT_NEAR(s.emulatedSeconds() - before, unit, 1e-4);
}

TEST(Services, KeysComeFromTheBackend) {
    ScriptedBackend b = keyboard();
    b.keys = {keys::kRight, "Q", std::string(1, '\0')};
    Services s(b);
    const std::string right = s.pollKey();
    ASSERT_EQ(right.size(), 2u);
    EXPECT_EQ(right[0], '\0');
    EXPECT_EQ(right[1], 'M');
    const std::string nul(1, '\0');
    EXPECT_GT(right, nul);
    EXPECT_LT(std::string(), nul);
    EXPECT_TRUE(keys::isKeyPress(right));
    EXPECT_EQ(s.pollKey(), "Q");
    EXPECT_FALSE(keys::isKeyPress(s.pollKey()));
    EXPECT_EQ(s.pollKey(), "");
}

TEST(Services, RandomIsUniformInTheHalfOpenUnitInterval) {
    ScriptedBackend b = keyboard();
    Services s(b);
    s.seedRandom(43210.5);
    std::vector<float> first;
    int buckets[10] = {};
    for (int i = 0; i < 20000; ++i) {
        const float r = s.randomUnit();
        ASSERT_GE(r, 0.0f);
        ASSERT_LT(r, 1.0f);
        ++buckets[static_cast<int>(r * 10)];
        if (i < 5) first.push_back(r);
    }
    for (int n : buckets) EXPECT_NEAR(n, 2000, 250);
    s.seedRandom(43210.5);
    for (float r : first) EXPECT_EQ(s.randomUnit(), r);
    s.seedRandom(43210.75);  // fractions of a second give other sequences
    EXPECT_NE(s.randomUnit(), first[0]);
}

// Calls freeStackBytes `depth` frames of at least 4 KiB below the caller.
__attribute__((noinline)) int32_t freeAtDepth(Services& s, int depth) {
    char pad[4096];
    pad[0] = static_cast<char>(depth);
    const int32_t free = depth == 0 ? s.freeStackBytes() : freeAtDepth(s, depth - 1);
    asm volatile("" : : "r"(pad) : "memory");  // keeps the frame alive across the call
    return free;
}

TEST(Services, FreeStackShrinksWithDepth) {
    ScriptedBackend b = keyboard();
    Services s(b);
    const int32_t shallow = s.freeStackBytes();
    const int32_t deep = freeAtDepth(s, 8);
    EXPECT_GT(shallow, 0);
    EXPECT_GT(shallow - deep, 8 * 4096);
}

TEST(Services, EndProgramClosesFilesAndFailThrows) {
    const rftest::ScratchFolder folder;
    const std::filesystem::path& dir = folder.path();
    const std::string name = (dir / "e.txt").string();
    ScriptedBackend b = keyboard();
    Services s(b);
    s.openTextFile(name, FileMode::Write, 3);
    s.writeNumber(3, 42);
    EXPECT_THROW(s.endProgram(), ProgramEnd);
    EXPECT_FALSE(s.files().isOpen(3));
    s.openTextFile(name, FileMode::Read, 3);
    EXPECT_EQ(s.readNumber(3), 42.0f);
    s.closeFile(3);
    try {
        s.fail("redking.fac: missing");
        FAIL();
    } catch (const FatalError& e) {
        EXPECT_STREQ(e.what(), "redking.fac: missing");
    }
    std::filesystem::remove_all(dir);
}

TEST(Services, AnEndAskedForWhileAFileIsWrittenWaitsForTheNextPoll) {
    const rftest::ScratchFolder folder;
    const std::filesystem::path& dir = folder.path();
    const std::string name = (dir / "w.txt").string();
    ScriptedBackend b = keyboard();
    Services s(b);
    s.openTextFile(name, FileMode::Write, 2);
    b.endAtNextAdvance = true;  // the window is closed in the middle of the writing
    for (int i = 0; i < 20; ++i) s.writeNumber(2, i);
    EXPECT_FALSE(b.endAtNextAdvance) << "the backend was asked while the file was open";
    s.closeFile(2);
    s.fillBox(0, 0, 319, 199, 4);  // drawing after the file is closed still runs
    EXPECT_THROW(s.pollKey(), ProgramEnd);
    s.openTextFile(name, FileMode::Read, 2);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(s.readNumber(2), i);
    s.closeFile(2);
    // With no file being written, the end comes at once.
    b.endAtNextAdvance = true;
    EXPECT_THROW(s.fillBox(0, 0, 319, 199, 5), ProgramEnd);
    std::filesystem::remove_all(dir);
}

// The window closed at any step of a save of two files: the save runs to its end, and the end
// comes at the first keyboard poll after it.
TEST(Services, AnEndAskedForDuringASaveComesAtTheFirstPollAfterIt) {
    const rftest::ScratchFolder folder;
    const std::filesystem::path& dir = folder.path();
    const std::string a = (dir / "a.sav").string(), b2 = (dir / "b.sav").string();
    auto save = [&](long closeAt) {
        rftest::ScriptedBackend backend;
        backend.endWhenKeysRunOut = false;  // no key is ever waiting
        Services s(backend);
        backend.closeAtAdvance = closeAt;
        EXPECT_NO_THROW(s.saveFiles({{a, 1}, {b2, 2}}, [&] {
            for (int i = 0; i < 20; ++i) {
                s.writeNumber(1, static_cast<float>(closeAt + i));
                s.writeNumber(2, static_cast<float>(-i));
            }
        }));
        const long reports = backend.advanceCount();
        backend.closeAtAdvance = -1;
        if (closeAt > 0) {
            s.fillBox(0, 0, 319, 199, 4);  // whatever comes before the next poll still runs
            EXPECT_THROW(s.pollKey(), ProgramEnd);
        }
        for (const auto& [name, first] : {std::pair{a, closeAt}, std::pair{b2, 0L}}) {
            s.openTextFile(name, FileMode::Read, 3);
            for (int i = 0; i < 20; ++i) EXPECT_EQ(s.readNumber(3), first ? first + i : -i);
            s.closeFile(3);
        }
        return reports;
    };
    const long perSave = save(-1);
    ASSERT_GT(perSave, 5);
    for (long closeAt = 1; closeAt <= perSave; ++closeAt) {
        SCOPED_TRACE("closed at clock report " + std::to_string(closeAt));
        save(closeAt);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 2);
    }
}

TEST(Services, EndProgramReportsAWrittenFileThatCannotBeCompleted) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    ScriptedBackend b = keyboard();
    Services s(b);
    s.openTextFile("/dev/full", FileMode::Write, 4);
    s.writeNumber(4, 1);  // buffered: the full disk shows when the file is completed
    try {
        s.endProgram();
        FAIL();
    } catch (const FatalError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("/dev/full: could not be written: ", 0), 0u) << e.what();
    }
    EXPECT_FALSE(s.files().isOpen(4));
}

TEST(Services, AFinishedSaveIsToldToTheBackendWhichMayRefuseIt) {
    rftest::ScratchFolder dir;
    const std::string picture = dir.file("redking.fac"), mask = dir.file("redking.msk");
    ScriptedBackend b;
    Services s(b);
    const auto write = [&] {
        s.writeNumber(1, 7);
        s.writeNumber(2, 7);
    };
    s.saveFiles({{picture, 1}, {mask, 2}}, write);
    EXPECT_EQ(b.saved, (std::vector<std::string>{picture, mask})) << "one report for the whole save";
    b.saved.clear();
    b.storageRefuses = "QuotaExceededError: no room left";
    try {
        s.saveFiles({{picture, 1}, {mask, 2}}, write);
        FAIL() << "a refused save must fail";
    } catch (const SaveError& e) {
        EXPECT_EQ(e.subject(), picture);
        EXPECT_EQ(e.problem(), "QuotaExceededError: no room left");
        EXPECT_EQ(e.outcome(), SaveOutcome::NotOnDisk) << "the files are new in the folder, but not kept";
    }
    EXPECT_FALSE(s.files().isOpen(1));
    EXPECT_FALSE(s.files().isOpen(2));
}

}  // namespace
