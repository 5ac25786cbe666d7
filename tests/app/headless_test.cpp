/*
 * Checks runs without a window, in which a key script supplies the input and time is emulated. The
 * first tests poll a HeadlessBackend by hand, passing in the time and the Screen, and watch when
 * keys, snapshots and the end of the script fall due. The next ones read characters back from the
 * screen's pixels, which is how a snapshot gets its text file. The last ones pass a script and a
 * program to app::runHeadless, where the program's own polling moves the script along, and check
 * the exit status, the emulated times and the files left behind.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "app/run_program.h"
#include "services/headless/headless_backend.h"
#include "services/headless/key_script.h"
#include "services/screen.h"
#include "services/text_readback.h"
#include "png_read.h"
#include "test_dir.h"

namespace {

using svc::HeadlessBackend;
using svc::ProgramEnd;
using svc::Screen;


// Snapshots go into dir. The clock starts at 43200 seconds, which is 12 * 3600 or noon; the first
// test reads that number back.
HeadlessBackend backendFor(const std::string& script, const std::string& dir = ".") {
    return HeadlessBackend(svc::parseKeyScript(script), dir, 43200);
}

// Polls once and gives the status the program would end with, or -1 if the poll returned normally.
// A key delivered by that poll is dropped, so call it only where the end is expected.
int endStatus(HeadlessBackend& b, double t, const Screen& s) {
    try {
        b.pollKey(t, s);
    } catch (const ProgramEnd& e) {
        return e.status;
    }
    return -1;
}

TEST(HeadlessBackend, KeysComeOneAtATimeAndWaitsCountFromTheRead) {
    Screen screen;
    HeadlessBackend b = backendFor("\"ab\" wait 2 up");
    EXPECT_EQ(b.pollKey(0.0, screen), "a");
    EXPECT_EQ(b.pollKey(0.25, screen), "b");  // read at 0.25: "up" is due at 2.25
    EXPECT_EQ(b.pollKey(1.0, screen), "");
    EXPECT_EQ(b.pollKey(2.2499, screen), "");
    // The poll comes 0.05 s after the key was due and still gets it: a late poll loses nothing.
    EXPECT_EQ(b.pollKey(2.3, screen), svc::keys::kUp);
    // With the script used up, the next poll ends the program by throwing ProgramEnd, here with
    // status 3.
    EXPECT_EQ(endStatus(b, 2.3001, screen), 3);
    EXPECT_DOUBLE_EQ(b.startTimeOfDay(), 43200);
    EXPECT_DOUBLE_EQ(b.advance(17.5, screen), 17.5);  // never sleeps, never skips
}

TEST(HeadlessBackend, WaitsAddUpAndDelayTheEnd) {
    Screen screen;
    // The waits before "x" add up to 1.5. It is read at exactly 1.5, so the last wait puts the end
    // at 4.5: the poll at 4.4 still returns no key.
    HeadlessBackend b = backendFor("wait 1 wait 0.5 \"x\" wait 3");
    EXPECT_EQ(b.pollKey(1.4, screen), "");
    EXPECT_EQ(b.pollKey(1.5, screen), "x");
    EXPECT_EQ(b.pollKey(4.4, screen), "");
    EXPECT_EQ(endStatus(b, 4.5, screen), 3);
}

TEST(HeadlessBackend, TellsWhenTheNextInputIsDue) {
    Screen screen;
    HeadlessBackend b = backendFor("wait 1 \"a\" wait 2 wait 0.5 snap s");
    EXPECT_DOUBLE_EQ(b.nextInputTime().value(), 1);
    EXPECT_EQ(b.pollKey(1.25, screen), "a");
    // Counted from the late read at 1.25 and not from the due time 1: 1.25 + 2 + 0.5 = 3.75. The
    // early poll at 2 must not move it.
    EXPECT_DOUBLE_EQ(b.nextInputTime().value(), 3.75);  // the snapshot, 2.5 s after the read
    EXPECT_EQ(b.pollKey(2, screen), "");
    EXPECT_DOUBLE_EQ(b.nextInputTime().value(), 3.75);
}

TEST(HeadlessBackend, EmptyScriptEndsAtTheFirstPoll) {
    Screen screen;
    HeadlessBackend b = backendFor("# nothing to type\n");
    EXPECT_EQ(endStatus(b, 0.0, screen), 3);
}

TEST(HeadlessBackend, SnapshotsAreTakenAtTheFirstPollAfterTheKeyWasRead) {
    TestDir dir;
    Screen screen;
    HeadlessBackend b = backendFor("snap start \"1\" snap after wait 1 snap later", dir.str());
    screen.locateText(1, 1);
    screen.printText("FIRST", svc::PrintEnd::LineEnd);
    // One poll both writes "start" and returns the key. "after" has to wait for the next poll, so
    // that it shows what the program drew in answer to the key.
    EXPECT_EQ(b.pollKey(0.0, screen), "1");
    EXPECT_TRUE(std::filesystem::exists(dir.file("start.png")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("after.txt")));
    screen.locateText(2, 3);
    screen.printText("SECOND", svc::PrintEnd::LineEnd);
    EXPECT_EQ(b.pollKey(0.1, screen), "");
    // A row is 40 characters and a line end, so two rows take 82. SECOND starts in column 3, after
    // two blanks: 2 + 6 + 32 = 40.
    EXPECT_EQ(slurp(dir.file("after.txt")).substr(0, 82),
              "FIRST" + std::string(35, ' ') + "\n  SECOND" + std::string(32, ' ') + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("later.txt")));
    // The last wait is over by 1.1, so this single poll has both the snapshot and the end to deal
    // with. Ending first would lose later.png and later.txt.
    EXPECT_EQ(endStatus(b, 1.1, screen), 3);  // the pending snapshot is written before the end
    EXPECT_TRUE(std::filesystem::exists(dir.file("later.txt")));
    EXPECT_EQ(slurp(dir.file("start.txt")).substr(0, 6), "FIRST ");
}

TEST(HeadlessBackend, SnapshotFilesHoldTheScreenAndTheTextGrid) {
    TestDir dir;
    Screen screen;
    screen.setScreenMode(svc::ScreenMode::HighRes16);
    screen.setTextColor(14);
    screen.locateText(25, 75);
    screen.printText("END", svc::PrintEnd::Stay);
    screen.setPixel(0, 0, 9);
    svc::writeSnapshot(screen, dir.str(), "hi");

    const DecodedPng png = decodePng(dir.file("hi.png"));
    EXPECT_EQ(png.width, 640);
    EXPECT_EQ(png.height, 350);
    EXPECT_EQ(png.bitDepth, 8);
    // PNG colour type 3 is an indexed image: each pixel is a palette number. That lets the
    // screen's pixels be compared directly below, without going through colours.
    EXPECT_EQ(png.colourType, 3);
    // 256 entries of three bytes. Entry n starts at n * 3, so the blue of colour 9 is byte 29 and
    // the red of colour 14 is byte 42.
    ASSERT_EQ(png.palette.size(), 768u);
    EXPECT_EQ(png.palette[9 * 3 + 2], screen.palette()[9].b);
    EXPECT_EQ(png.palette[14 * 3 + 0], screen.palette()[14].r);
    EXPECT_EQ(png.pixels, screen.pixels());
    EXPECT_EQ(png.pixels[0], 9);

    const std::string text = slurp(dir.file("hi.txt"));
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 25u);
    for (const std::string& line : lines) EXPECT_EQ(line.size(), 80u);
    EXPECT_EQ(lines[0][0], '.');  // the lone pixel is no character
    // Column 75 is index 74, which leaves six characters up to column 80: END and three blanks.
    EXPECT_EQ(lines[24].substr(74), "END   ");
    EXPECT_EQ(text.back(), '\n');
}

TEST(HeadlessBackend, SnapshotIntoAMissingFolderNamesTheFile) {
    Screen screen;
    try {
        svc::writeSnapshot(screen, "/nonexistent-rf-folder", "x");
        ADD_FAILURE() << "no error";
    } catch (const svc::ServiceError& e) {
        // The full path has to be in the message, so that the user learns which file failed.
        EXPECT_NE(std::string(e.what()).find("/nonexistent-rf-folder/x.png"), std::string::npos) << e.what();
    }
}

TEST(TextReadback, CellsReadAsTheirCharacters) {
    Screen screen;
    screen.setTextColor(200);
    screen.locateText(3, 5);
    screen.printText("Hello, World! 42~", svc::PrintEnd::Stay);
    EXPECT_EQ(svc::readTextAt(screen, 3, 5, 17), "Hello, World! 42~");
    EXPECT_EQ(svc::readTextCell(screen, 3, 4), ' ');
    // Rows run from 1 to 25. Rows 0 and 26 lie outside and read as blank instead of failing.
    EXPECT_EQ(svc::readTextCell(screen, 0, 1), ' ');
    EXPECT_EQ(svc::readTextCell(screen, 26, 1), ' ');
    // Columns 38, 39 and 40 are all that is left of a 40-column row, so ten requested characters
    // become three.
    EXPECT_EQ(svc::readTextAt(screen, 3, 38, 10), "   ");  // stops at the right edge

    // Pixels of a glyph in several colours still read as the glyph.
    for (int x = 32; x < 40; ++x)
        for (int y = 16; y < 24; ++y)
            if (screen.pixel(x, y) != 0) screen.setPixel(x, y, 1 + (x + y) % 7);
    // Column 5 of row 3 covers x 32 to 39 and y 16 to 23. The new colours run from 1 to 7 and
    // never hit the background 0, so the set of lit pixels is unchanged, and that alone decides
    // the character.
    EXPECT_EQ(svc::readTextCell(screen, 3, 5), 'H');

    // One pixel more or less is no character.
    screen.setPixel(40, 16, 3);  // top-left corner of the 'e' cell
    EXPECT_EQ(svc::readTextCell(screen, 3, 6), '.');
    // Clears the cell of column 7 first, so that the pixel set next is the only one in it.
    screen.fillBox(48, 16, 55, 23, 0);
    screen.setPixel(50, 20, 4);
    EXPECT_EQ(svc::readTextCell(screen, 3, 7), '.');
    // A filled cell is no character either; a cleared one is blank.
    screen.fillBox(0, 0, 7, 7, 12);
    EXPECT_EQ(svc::readTextCell(screen, 1, 1), '.');
    screen.fillBox(0, 0, 7, 7, 0);
    EXPECT_EQ(svc::readTextCell(screen, 1, 1), ' ');
}

TEST(TextReadback, GridOfBothModes) {
    Screen screen;
    auto grid = svc::readTextGrid(screen);
    ASSERT_EQ(grid.size(), 25u);
    EXPECT_EQ(grid[0], std::string(40, ' '));
    screen.setScreenMode(svc::ScreenMode::HighRes16);
    screen.locateText(13, 80);
    screen.printText("Z", svc::PrintEnd::Stay);
    grid = svc::readTextGrid(screen);
    ASSERT_EQ(grid.size(), 25u);
    // Row 13 and column 80 count from 1, the grid from 0: index 12, with 79 blanks before the Z.
    EXPECT_EQ(grid[12], std::string(79, ' ') + "Z");
    // Each of the 25 rows has 80 characters and a line end, 81 in all.
    EXPECT_EQ(svc::textSnapshot(screen).size(), 25u * 81);
}

// --- whole runs through runHeadless ---

TEST(RunHeadless, ExitStatuses) {
    TestDir dir;
    // Status 0 stands for a program that ends itself or returns, 1 for an error while it runs, 2
    // for a script that cannot be parsed and 3 for a script that has run out.
    EXPECT_EQ(app::runHeadless("", dir.str(), [](svc::Services& s) { s.endProgram(); }), 0);
    EXPECT_EQ(app::runHeadless("", dir.str(), [](svc::Services&) {}), 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(app::runHeadless("", dir.str(), [](svc::Services& s) { s.fail("redking.fac: missing"); }), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("redking.fac: missing"), std::string::npos);
    testing::internal::CaptureStderr();
    // No file was opened under number 13, so the read fails, and the message must name the number.
    EXPECT_EQ(app::runHeadless("", dir.str(), [](svc::Services& s) { s.readNumber(13); }), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("13"), std::string::npos);
    testing::internal::CaptureStderr();
    // The script is parsed before the program starts: the lambda records a failure if it is
    // entered at all.
    EXPECT_EQ(app::runHeadless("up\nbogus", dir.str(), [](svc::Services&) { ADD_FAILURE() << "ran"; }), 2);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("line 2"), std::string::npos);
    // The loop has no exit of its own. The poll after "b" has to break out of it by an exception.
    EXPECT_EQ(app::runHeadless("\"ab\"", dir.str(),
                               [](svc::Services& s) {
                                   for (;;) s.pollKey();
                               }),
              3);
}

TEST(RunHeadless, ProgramSeesTheScriptedKeysAtTheirTimes) {
    TestDir dir;
    std::vector<std::pair<std::string, double>> seen;
    const int status = app::runHeadless("\"q\" wait 1.5 enter snap done", dir.str(), [&](svc::Services& s) {
        s.printText("READY");
        // Only the end of the script leaves this loop. The snapshot is taken at the poll after
        // enter was read, so the word ENTER is already on the screen.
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
    // The wait counts from the read of "q", and the loop polls often enough to see enter within a
    // hundredth of a second of its time.
    EXPECT_LT(seen[1].second - seen[0].second, 1.51);
    const std::string text = slurp(dir.file("done.txt"));
    EXPECT_EQ(text.substr(0, 41 * 3), "READY" + std::string(35, ' ') + "\nq" + std::string(39, ' ') + "\nENTER" +
                                           std::string(35, ' ') + "\n");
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
        {"draws a new pixel", [](svc::Services& s, long turn) { s.setPixel(turn % 320, turn / 320 % 200, 1 + turn % 200); },
         kStepsEveryTurn},
        {"draws random numbers", [](svc::Services& s, long) { s.randomUnit(); }, kStepsEveryTurn},
        {"reads the clock", [](svc::Services& s, long) { s.secondsSinceMidnight(); }, kStepsEveryTurn},
    };
    for (const auto& c : cases) {
        TestDir dir;
        const bool skips = c.mostTurns != kStepsEveryTurn;
        // A loop that is not skipped really makes its turns, so it gets 2 seconds instead of a
        // day; even that means more than 2 / 200e-6 = 10000 turns.
        const double wait = skips ? 86400 : 2;
        long turns = 0;
        // Stays negative if the program ends before the key is read, which fails the first check
        // below.
        double readAt = -1;
        app::runHeadless("wait " + std::to_string(wait) + " \"x\"", dir.str(), [&](svc::Services& s) {
            for (;; ++turns) {
                // Runs before the poll, so the poll sees what this turn changed. The turn number
                // makes each new pixel differ: turn 321 sets pixel (1, 1) in colour 122.
                c.turn(s, turns);
                // Leaves before ++turns, so turns counts just the polls that returned no key.
                if (!s.pollKey().empty()) break;
            }
            readAt = s.emulatedSeconds();
        });
        // The key is read at the first poll after it is due, skipped or not; no turn costs 5 ms.
        EXPECT_GE(readAt, wait) << c.loop;
        EXPECT_LT(readAt, wait + 5e-3) << c.loop;
        if (skips) EXPECT_LE(turns, c.mostTurns) << c.loop;
        else EXPECT_GT(turns, wait / 200e-6) << c.loop;  // none of these turns costs 200 us
    }
}

// A program that waits with a timeout of its own still sees the timeout, however long the wait.
TEST(RunHeadless, AWaitDoesNotSkipPastATimeoutThatReadsTheClock) {
    TestDir dir;
    bool timedOut = false;
    app::runHeadless("wait 86400 \"x\"", dir.str(), [&](svc::Services& s) {
        // Reading the clock in the loop must stop the skipping. If the wait were skipped, the poll
        // would return "x", the loop would end and timedOut would stay false.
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
    TestDir dir;
    // The program opens out.txt by a relative name, so the run has to take place inside dir.
    // Declared after dir, this object is destroyed first and leaves the folder before it goes.
    ScopedChdir inDir(dir.str());
    EXPECT_EQ(app::runHeadless("", ".",
                               [&](svc::Services& s) {
                                   // The program does not close file 12 itself. The run has to do
                                   // so while the exception passes, or the number might not have
                                   // reached the disk when it is read below.
                                   s.openTextFile("out.txt", svc::FileMode::Write, 12);
                                   s.writeNumber(12, 0.25f);
                                   s.pollKey();  // the script has run out: the program ends here
                               }),
              3);
    EXPECT_EQ(slurp("out.txt"), ".25\r\n");
}

TEST(RunHeadless, TheClockStartsAtTheGivenTimeOfDay) {
    TestDir dir;
    float first = -1;
    app::runHeadless("", dir.str(), [&](svc::Services& s) { first = s.secondsSinceMidnight(); }, 8 * 3600 + 0.5);
    // The start is 28800.5 seconds. The tolerance leaves room for the emulated time spent up to
    // the first read.
    EXPECT_NEAR(first, 8 * 3600 + 0.5, 0.01);
}

}  // namespace
