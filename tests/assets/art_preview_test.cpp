// The art preview shows the data files where the game draws them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "assets/data_files.h"
#include "png_read.h"
#include "scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using datafiles::King;
using datafiles::Rook;

// Each test gets a fresh run of the preview program, which writes its PNGs to "out" in the scratch
// folder; the tests then compare their pixels with the numbers in the data files.
class ArtPreview : public ::testing::Test {
protected:
    rftest::ScratchFolder folder;
    void SetUp() override {
        const std::string cmd = std::string(RF_BIN_DIR) + "/rf_artpreview " + RF_DATA_DIR + " " + folder.file("out") +
                                " 1 >/dev/null 2>" + folder.file("err");
        // A fatal failure in SetUp keeps the test body from running, so no test goes looking for
        // pictures that were not made. The program's error output explains the failure.
        ASSERT_EQ(std::system(cmd.c_str()), 0) << rftest::readFile(folder.file("err"));
    }
    DecodedPng picture(const std::string& name) const { return decodePng(folder.file("out/" + name)); }
    // PNG pixels run row by row, unlike the data files: in a 320-wide picture (31, 22) is index 22
    // * 320 + 31 = 7071.
    static int at(const DecodedPng& png, int x, int y) { return png.pixels.at(static_cast<size_t>(y) * png.width + x); }
    // The numbers of a data file, pixel (x, y) at height * x + y.
    static std::vector<int> numbers(const std::string& name) {
        return rftest::readNumbers(fs::path(RF_DATA_DIR) / name);
    }
};

TEST_F(ArtPreview, TheBoardShowsSideOnesRookThroughItsMaskOnItsSquare) {
    const DecodedPng board = picture("board.png");
    ASSERT_EQ(board.width, 320);
    ASSERT_EQ(board.height, 200);
    const std::vector<int> rook = numbers(datafiles::pictureFile(1, Rook));
    // The size is checked first because the indexing below has no bounds check of its own.
    ASSERT_EQ(rook.size(), static_cast<size_t>(datafiles::kPieceNumbers));
    for (int x = 0; x < datafiles::kPieceWidth; ++x)
        for (int y = 0; y < datafiles::kPieceHeight; ++y) {
            const int v = rook[datafiles::kPieceHeight * x + y];
            // Square (1, 1) is in side 2's colour; the picture's 0 lets it through.
            ASSERT_EQ(at(board, 31 + x, 22 + y), v == 0 ? 26 : v) << x << "," << y;
        }
    EXPECT_EQ(at(board, 31 + 15, 84 + 10), 113) << "the empty square (4, 1)";
}

TEST_F(ArtPreview, KillPicturesStandWhereTheRookSceneDrawsThem) {
    const DecodedPng scene = picture("kill-rook-side1.png");
    const struct {
        std::string file;
        int left, top, width, height;
    } pictures[] = {
        {datafiles::killFile(1, Rook), 30, 84, datafiles::kindFiles(Rook).killWidth,
         datafiles::kindFiles(Rook).killHeight},
        {datafiles::killFile(2, King), 210, 80, datafiles::kindFiles(King).killWidth,
         datafiles::kindFiles(King).killHeight},
    };
    for (const auto& p : pictures) {
        const std::vector<int> values = numbers(p.file);
        ASSERT_EQ(values.size(), static_cast<size_t>(p.width) * p.height) << p.file;
        // Coordinates count from 1 here: with left 30 and top 84, the first number belongs at
        // screen (31, 85). Zeros are compared as they are, so nothing may show through these
        // pictures, unlike the rook on the board.
        for (int x = 1; x <= p.width; ++x)
            for (int y = 1; y <= p.height; ++y)
                ASSERT_EQ(at(scene, p.left + x, p.top + y), values[p.height * (x - 1) + (y - 1)])
                    << p.file << " " << x << "," << y;
    }
}

TEST_F(ArtPreview, TheLogoStandsWhereTheIntroDrawsIt) {
    const DecodedPng logo = picture("logo.png");
    const std::vector<int> values = numbers(datafiles::kLogoFile);
    // The first number lands on (80, 80), and the one at index kLogoHeight starts the next column
    // at (81, 80).
    for (int x = 0; x < datafiles::kLogoWidth; ++x)
        for (int y = 0; y < datafiles::kLogoHeight; ++y)
            ASSERT_EQ(at(logo, 80 + x, 80 + y), values[datafiles::kLogoHeight * x + y]) << x << "," << y;
}

}  // namespace
