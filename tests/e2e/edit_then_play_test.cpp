// A picture edited with pixsmith shows on rumblefort's board at the next start.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "png_read.h"
#include "scratch_folder.h"

namespace {

namespace fs = std::filesystem;

using rftest::readNumbers;

class EditThenPlay : public ::testing::Test {
protected:
    void SetUp() override { rftest::copyDefaultDataFiles(dir_); }

    // Runs a program headless in the folder with a key script; returns its exit status.
    int runProgram(const std::string& program, const std::string& keys) {
        std::ofstream(dir_ / (program + ".keys")) << keys << "\n";
        const std::string command = "cd '" + dir_.string() + "' && '" + std::string(RF_BIN_DIR) + "/" + program +
                                    "' --headless --keys " + program + ".keys --snapshots . >" + program + ".out 2>" +
                                    program + ".err";
        const int raw = std::system(command.c_str());
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    std::string errors(const std::string& program) { return rftest::readFile(dir_ / (program + ".err")); }

    rftest::ScratchFolder folder_;
    fs::path dir_ = folder_.path();
};

TEST_F(EditThenPlay, EditedKingPixelShowsOnTheBoard) {
    // Set 1 is the blu set: side 2's pieces, whose king stands on row 8, column 5.
    const std::vector<int> before = readNumbers(dir_ / "bluking.fac");
    ASSERT_EQ(before.size(), 551u) << "the default art lacks bluking.fac";
    const int original = before[19 * 1 + 1];  // picture column 1, row 1: where the pointer starts
    const int colour = original == 47 ? 48 : 47;
    const std::string raise(colour - 44, 'w');

    ASSERT_EQ(runProgram("pixsmith", "\"1\" \"1\" \"" + raise + "\" space right \"c\" enter"), 0) << errors("pixsmith");
    const std::vector<int> after = readNumbers(dir_ / "bluking.fac");
    ASSERT_EQ(after.size(), 551u);
    std::vector<int> expected = before;
    expected[19 * 1 + 1] = colour;
    EXPECT_EQ(after, expected);
    const std::vector<int> mask = readNumbers(dir_ / "bluking.msk");
    ASSERT_EQ(mask.size(), 551u);
    for (size_t k = 0; k < after.size(); ++k) EXPECT_EQ(mask[k], after[k] == 0 ? 255 : after[k]) << k;

    // Any key ends the logo; five keys for the controls; "1" starts a game, whose board is snapped.
    ASSERT_EQ(runProgram("rumblefort", "\"x\" up down left right enter \"1\" snap board"), 3) << errors("rumblefort");
    const DecodedPng board = decodePng((dir_ / "board.png").string());
    ASSERT_EQ(board.width, 320);
    ASSERT_EQ(board.height, 200);
    auto at = [&](int x, int y) { return static_cast<int>(board.pixels.at(static_cast<size_t>(y) * 320 + x)); };
    const int squareColour = at(31 * 5 + 30, 21 * 8 + 20);  // a corner the king leaves free
    EXPECT_EQ(at(31 * 5 + 1, 21 * 8 + 1), colour);
    int wrong = 0;
    for (int i = 0; i < 29; ++i)
        for (int j = 0; j < 19; ++j) {
            const int v = after[19 * i + j];
            if (at(31 * 5 + i, 21 * 8 + j) != (v == 0 ? squareColour : v)) ++wrong;
        }
    EXPECT_EQ(wrong, 0);
}

}  // namespace
