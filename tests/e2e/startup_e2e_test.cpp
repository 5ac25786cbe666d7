// rumblefort run headless in a folder of its data files: from the start to the board.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "png_read.h"
#include "scratch_folder.h"

namespace fs = std::filesystem;

namespace {

using rftest::ScratchFolder;

// A folder holding copies of the default data files, the key script and a snapshot folder.
class PlayFolder {
public:
    ScratchFolder dir;
    PlayFolder() {
        rftest::copyDefaultDataFiles(dir.path());
        fs::create_directory(dir.file("snaps"));
    }
    // Runs the game on `script`; returns the exit status, standard error in `errors`. The player's
    // own data folder, should the game choose it, is inside the test folder.
    int run(const std::string& script, std::string& errors) {
        std::ofstream(dir.file("keys.txt")) << script;
        const std::string command = "cd '" + dir.str() + "' && XDG_DATA_HOME='" + dir.file("xdg") +
                                    "' '" RF_BIN_DIR
                                    "/rumblefort' --headless --keys keys.txt --snapshots snaps 2> stderr.txt";
        const int raw = std::system(command.c_str());
        errors = slurp(dir.file("stderr.txt"));
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    std::vector<std::string> textRows(const std::string& snap) {
        std::vector<std::string> rows;
        std::istringstream in(slurp(dir.file("snaps/" + snap + ".txt")));
        for (std::string line; std::getline(in, line);) rows.push_back(line);
        return rows;
    }
};

std::string at(const std::vector<std::string>& rows, int row, int column, size_t length) {
    if (row < 1 || row > static_cast<int>(rows.size())) return "<no row>";
    return rows[row - 1].substr(column - 1, length);
}

TEST(StartUp, AFirstStartReachesTheBoardThroughLogoKeysAndMenu) {
    PlayFolder play;
    std::string errors;
    const int status =
        play.run("snap logo \"x\"  up down left right snap keys enter  snap menu \"1\"  snap board \"Q\"\n", errors);
    ASSERT_EQ(status, 0) << errors;

    // The logo, painted from logo.fac, as the greying begins.
    const DecodedPng logo = decodePng(play.dir.file("snaps/logo.png"));
    ASSERT_EQ(logo.width, 320);
    std::istringstream values(slurp(play.dir.file("logo.fac")));
    int wanted = 0, lit = 0;
    for (double v; values >> v;) wanted += (static_cast<int>(std::nearbyint(v)) & 255) != 0;
    for (int x = 80; x <= 235; ++x)
        for (int y = 80; y <= 160; ++y) lit += logo.pixels[y * 320 + x] != 0;
    EXPECT_GT(wanted, 1000);
    EXPECT_EQ(lit, wanted);

    const auto keys = play.textRows("keys");
    ASSERT_EQ(keys.size(), 25u);
    EXPECT_EQ(at(keys, 4, 7, 22), "INPUT KEY USED FOR UP ");
    EXPECT_EQ(at(keys, 6, 7, 24), "INPUT KEY USED FOR DOWN ");
    EXPECT_EQ(at(keys, 8, 7, 24), "INPUT KEY USED FOR LEFT ");
    EXPECT_EQ(at(keys, 10, 7, 25), "INPUT KEY USED FOR RIGHT ");
    EXPECT_EQ(at(keys, 12, 7, 25), "INPUT KEY USED FOR ENTER ");
    EXPECT_EQ(at(keys, 4, 1, 6), "      ");

    const auto menu = play.textRows("menu");
    EXPECT_EQ(at(menu, 5, 12, 16), "Welcome to chess");
    EXPECT_EQ(at(menu, 6, 10, 20), "Bartholomew  Quimbly");
    EXPECT_EQ(at(menu, 11, 12, 16), "1  PLAY THE GAME");
    EXPECT_EQ(at(menu, 12, 12, 15), "2  COLOR CHANGE");
    EXPECT_EQ(at(menu, 13, 12, 13), "3  Records!!!");
    EXPECT_EQ(at(menu, 14, 12, 15), "4  BUTTONCONFIG");
    EXPECT_EQ(at(menu, 15, 12, 7), "5  QUIT");
    EXPECT_EQ(at(menu, 18, 9, 23), "press # for your choice");
    const DecodedPng menuPng = decodePng(play.dir.file("snaps/menu.png"));
    EXPECT_EQ(menuPng.pixels[100 * 320 + 20], 20);  // the frame's outermost outline
    EXPECT_EQ(menuPng.pixels[100 * 320 + 30], 30);  // and its innermost

    const auto board = play.textRows("board");
    EXPECT_EQ(at(board, 1, 14, 13), "Player 1 turn");
    EXPECT_EQ(at(board, 2, 15, 11), "Chose piece");
    const DecodedPng png = decodePng(play.dir.file("snaps/board.png"));
    ASSERT_EQ(png.width, 320);
    auto px = [&](int x, int y) { return png.pixels[y * 320 + x]; };
    EXPECT_EQ(px(61, 21), 26);    // square (1,1), top-right corner
    EXPECT_EQ(px(92, 21), 113);   // square (1,2)
    EXPECT_EQ(px(279, 189), 26);  // square (8,8)
    EXPECT_EQ(px(30, 100), 0);
    // Every square of rows 1, 2, 7 and 8 shows a piece; rows 3 to 6 are bare.
    for (int r = 1; r <= 8; ++r)
        for (int c = 1; c <= 8; ++c) {
            const int square = (r + c) % 2 ? 113 : 26;
            int other = 0;
            for (int y = 21 * r; y <= 21 * r + 20; ++y)
                for (int x = 31 * c; x <= 31 * c + 30; ++x) other += px(x, y) != square;
            if (r == 1 && c == 1) continue;  // the cursor marker is there too
            if (r >= 3 && r <= 6)
                EXPECT_EQ(other, 0) << r << "," << c;
            else
                EXPECT_GT(other, 30) << r << "," << c;
        }

    std::string zeros;
    for (int i = 0; i < 39; ++i) zeros += "0\r\n";
    EXPECT_EQ(slurp(play.dir.file("records.sav")), zeros);
}

TEST(StartUp, AShortPictureFileEndsTheStartWithStatus1AndAMessage) {
    PlayFolder play;
    std::ofstream(play.dir.file("redking.fac"), std::ios::trunc) << "7\r\n7\r\n";
    std::string errors;
    EXPECT_EQ(play.run("\"x\"\n", errors), 1);
    EXPECT_NE(errors.find("redking.fac: only 2 of 551 numbers"), std::string::npos) << errors;
    EXPECT_NE(errors.find("folder that holds its picture files"), std::string::npos) << errors;
    EXPECT_FALSE(fs::exists(play.dir.file("records.sav")));  // it stopped before the records
    EXPECT_FALSE(fs::exists(play.dir.file("xdg")));          // and it ran in this folder
}

// A folder that lacks one of the piece files is not taken for a folder of data files: the game
// runs in the player's own data folder, which it fills with the defaults, and leaves this one be.
// A folder of data files that lacks one picture is still the data folder: the start ends with a
// message naming the missing file there, and no other folder is made or used.
TEST(StartUp, AFolderLackingAPieceFileIsStillTheDataFolder) {
    PlayFolder play;
    fs::remove(play.dir.file("redking.fac"));
    std::string errors;
    EXPECT_EQ(play.run("\"x\" up down left right enter \"1\" \"Q\"\n", errors), 1) << errors;
    EXPECT_NE(errors.find("redking.fac: missing"), std::string::npos) << errors;
    EXPECT_FALSE(fs::exists(play.dir.file("redking.fac")));
    EXPECT_FALSE(fs::exists(play.dir.file("xdg")));
}

}  // namespace
