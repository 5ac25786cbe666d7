// Taps on the board in a headless run of the program ("tap X Y" in the key script, as the browser
// page's taps): a tap on a square at the piece or target choice types the keys that walk the
// cursor there and enter, so a run by taps shows what a run by those keys shows; taps anywhere
// else, or at any other screen, are dropped.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "core/board_geometry.h"
#include "scratch_folder.h"

namespace {

struct Snapshot {
    std::string picture, text;
};

// A run of rumblefort with a key script in a folder of the default data files; its snapshot.
Snapshot snapshotOf(const std::string& options, const std::string& script) {
    rftest::ScratchFolder dir;
    rftest::copyDefaultDataFiles(dir.path());
    std::ofstream(dir.file("keys.txt")) << script << " snap end\n";
    const std::string command = "cd '" + dir.str() + "' && '" RF_BIN_DIR "/rumblefort' --headless " + options +
                                " --keys keys.txt 2> stderr.txt";
    const int raw = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 3) << script << ": " << rftest::readFile(dir.file("stderr.txt"));
    return {rftest::readFile(dir.file("end.png")), rftest::readFile(dir.file("end.txt"))};
}

// "tap X Y" at a pixel inside square (row, col).
std::string tapOn(int row, int col) {
    return " tap " + std::to_string(rf::kSquareWidth * col + 15) + " " + std::to_string(rf::kSquareHeight * row + 10);
}

const std::string kStart = "\"x\" up down left right enter \"1\"";

TEST(TapsOnTheBoard, PlayAsTheKeysOfTheirWalk) {
    const struct {
        const char* what;
        std::string options, byTaps, byKeys;
    } cases[] = {
        {"the knight taken to the king", "", kStart + tapOn(1, 2) + tapOn(8, 5),
         kStart + " right enter down down down down down down down right right right enter"},
        {"a pawn's move, then side 2's", "", kStart + tapOn(2, 4) + tapOn(3, 4) + tapOn(7, 3) + tapOn(6, 3),
         kStart + " down right right right enter down enter down down down down left enter up enter"},
        {"the piece put back: a tap on its own square", "", kStart + tapOn(2, 8) + tapOn(2, 8) + " down",
         kStart + " down right right right right right right right enter enter down"},
        {"a tap off the board does nothing", "", kStart + " tap 5 5 tap 300 190 tap 100 15 down", kStart + " down"},
        {"a tap at the menu is dropped", "", "\"x\" up down left right enter tap 100 100 \"1\" down", kStart + " down"},
        {"a tap at the key configuration binds nothing", "", "\"x\" tap 100 100 up down left right enter \"1\" down",
         kStart + " down"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Snapshot byTaps = snapshotOf(c.options, c.byTaps), byKeys = snapshotOf(c.options, c.byKeys);
        EXPECT_EQ(byTaps.text, byKeys.text);
        EXPECT_TRUE(byTaps.picture == byKeys.picture && !byKeys.picture.empty());
    }
}

}  // namespace
