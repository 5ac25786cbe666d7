// The headless backend: keys from a script at their times, snapshots, the end of the script.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "png_read.h"
#include "scratch_folder.h"
#include "services/errors.h"
#include "services/headless/headless_backend.h"
#include "services/headless/key_script.h"
#include "services/screen.h"
#include "services/text_readback.h"

using rftest::ScratchFolder;

namespace {

using svc::HeadlessBackend;
using svc::ProgramEnd;
using svc::Screen;

// Scripts in these tests are written out as text and parsed here. The start of day is 43200
// seconds, which is noon, and the first test reads it back.
HeadlessBackend backendFor(const std::string& script, const std::string& dir = ".") {
    return HeadlessBackend(svc::parseKeyScript(script), dir, 43200);
}

// Polls once and gives the status of the ProgramEnd thrown, or -1 when the poll returns normally.
// A key returned by that poll is dropped, so call it only where the script should be over.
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
    // A wait runs from the time the key before it was actually read, not from the start: 0.25 + 2
    // = 2.25, so 2.2499 is still too early and 2.3 gets the key.
    EXPECT_EQ(b.pollKey(0.25, screen), "b");  // read at 0.25: "up" is due at 2.25
    EXPECT_EQ(b.pollKey(1.0, screen), "");
    EXPECT_EQ(b.pollKey(2.2499, screen), "");
    EXPECT_EQ(b.pollKey(2.3, screen), svc::keys::kUp);
    // The script ends at the poll after its last key, not together with it, so that key still
    // reaches the caller.
    EXPECT_EQ(endStatus(b, 2.3001, screen), 3);
    EXPECT_DOUBLE_EQ(b.startTimeOfDay(), 43200);
    EXPECT_DOUBLE_EQ(b.advance(17.5, screen), 17.5);  // never sleeps, never skips
}

TEST(HeadlessBackend, WaitsAddUpAndDelayTheEnd) {
    Screen screen;
    // Neighbouring waits are summed: 1 + 0.5 makes "x" due at 1.5. The wait after the last key
    // holds back the end: 1.5 + 3 = 4.5, and until then a poll returns an empty string.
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
    // Read a quarter second late on purpose: the next step is due at 1.25 + 2 + 0.5 = 3.75, not at
    // 3.5.
    EXPECT_EQ(b.pollKey(1.25, screen), "a");
    EXPECT_DOUBLE_EQ(b.nextInputTime().value(), 3.75);  // the snapshot, 2.5 s after the read
    // A poll before the due time uses up nothing and does not shift that time.
    EXPECT_EQ(b.pollKey(2, screen), "");
    EXPECT_DOUBLE_EQ(b.nextInputTime().value(), 3.75);
}

TEST(HeadlessBackend, EmptyScriptEndsAtTheFirstPoll) {
    Screen screen;
    HeadlessBackend b = backendFor("# nothing to type\n");
    EXPECT_EQ(endStatus(b, 0.0, screen), 3);
}

TEST(HeadlessBackend, SnapshotsAreTakenAtTheFirstPollAfterTheKeyWasRead) {
    ScratchFolder dir;
    Screen screen;
    HeadlessBackend b = backendFor("snap start \"1\" snap after wait 1 snap later", dir.str());
    screen.locateText(1, 1);
    screen.printText("FIRST", svc::PrintEnd::LineEnd);
    // This poll writes "start" and hands out the key, but leaves "after" for the next poll, so
    // that the program can first draw its answer to the key.
    EXPECT_EQ(b.pollKey(0.0, screen), "1");
    EXPECT_TRUE(std::filesystem::exists(dir.file("start.png")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("after.txt")));
    screen.locateText(2, 3);
    screen.printText("SECOND", svc::PrintEnd::LineEnd);
    EXPECT_EQ(b.pollKey(0.1, screen), "");
    // Each row is 40 characters and a newline, so two rows make 82. Column 3 puts two blanks
    // before SECOND.
    EXPECT_EQ(slurp(dir.file("after.txt")).substr(0, 82),
              "FIRST" + std::string(35, ' ') + "\n  SECOND" + std::string(32, ' ') + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("later.txt")));
    EXPECT_EQ(endStatus(b, 1.1, screen), 3);  // the pending snapshot is written before the end
    EXPECT_TRUE(std::filesystem::exists(dir.file("later.txt")));
    EXPECT_EQ(slurp(dir.file("start.txt")).substr(0, 6), "FIRST ");
}

TEST(HeadlessBackend, SnapshotFilesHoldTheScreenAndTheTextGrid) {
    ScratchFolder dir;
    Screen screen;
    screen.setScreenMode(svc::ScreenMode::HighRes16);
    screen.setTextColor(14);
    screen.locateText(25, 75);
    screen.printText("END", svc::PrintEnd::Stay);
    screen.setPixel(0, 0, 9);
    // What stands under the temporary names is not opened (a named pipe would wait for ever) and
    // does not stand in the way (an empty folder goes).
    ASSERT_EQ(::mkfifo(dir.file("hi.png.tmp").c_str(), 0644), 0);
    std::filesystem::create_directory(dir.file("hi.txt.tmp"));
    svc::writeSnapshot(screen, dir.str(), "hi");

    const DecodedPng png = decodePng(dir.file("hi.png"));
    EXPECT_EQ(png.width, 640);
    EXPECT_EQ(png.height, 350);
    EXPECT_EQ(png.bitDepth, 8);
    EXPECT_EQ(png.colourType, 3);
    // Three bytes for each of 256 colours. This must stop the test on failure, since the lines
    // below index into the palette: the blue of colour 9 is byte 29, the red of colour 14 is byte
    // 42.
    ASSERT_EQ(png.palette.size(), 768u);
    EXPECT_EQ(png.palette[9 * 3 + 2], screen.palette()[9].b);
    EXPECT_EQ(png.palette[14 * 3 + 0], screen.palette()[14].r);
    // The image stores colour numbers, so its pixels compare directly with the screen's.
    EXPECT_EQ(png.pixels, screen.pixels());
    EXPECT_EQ(png.pixels[0], 9);

    const std::string text = slurp(dir.file("hi.txt"));
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 25u);
    for (const std::string& line : lines) EXPECT_EQ(line.size(), 80u);
    EXPECT_EQ(lines[0][0], '.');  // the lone pixel is no character
    // END fills columns 75 to 77, and blanks pad the row to column 80.
    EXPECT_EQ(lines[24].substr(74), "END   ");
    // Checked separately because getline gives the same 25 lines with or without a final newline.
    EXPECT_EQ(text.back(), '\n');
}

TEST(HeadlessBackend, SnapshotIntoAMissingFolderNamesTheFile) {
    Screen screen;
    try {
        svc::writeSnapshot(screen, "/nonexistent-rf-folder", "x");
        ADD_FAILURE() << "no error";
    } catch (const svc::ServiceError& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent-rf-folder/x.png"), std::string::npos) << e.what();
    }
}

}  // namespace
