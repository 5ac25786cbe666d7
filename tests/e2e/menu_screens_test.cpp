// From the main menu through the colour change and the records screen and back, by a key script,
// with the snapshots checked; then a game on the new colours and its figures on the records screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "app/run_program.h"
#include "core/game_state.h"
#include "game/startup.h"
#include "png_read.h"
#include "scratch_folder.h"
#include "services/font.h"

namespace {

namespace fs = std::filesystem;

// A fresh working folder with the default data files; the snapshots go into it too.
class Folder : public rftest::ScratchFolder {
public:
    Folder() : ScratchFolder(Enter) { rftest::copyDefaultDataFiles(path()); }
};

struct Snapshot {
    DecodedPng png;
    std::vector<std::string> rows;  // the text grid, row 1 first

    explicit Snapshot(const std::string& name) : png(decodePng(name + ".png")) {
        std::istringstream text(slurp(name + ".txt"));
        for (std::string line; std::getline(text, line);) rows.push_back(line);
    }
    int cellHeight() const { return png.height == 350 ? 14 : 8; }
    int pixel(int x, int y) const { return png.pixels.at(size_t(y) * png.width + x); }
    // The text of `length` cells from (row, column).
    std::string text(int row, int column, int length) const { return rows.at(row - 1).substr(column - 1, length); }
    // The colour of the first lit pixel of a cell.
    int colour(int row, int column) const {
        const int h = cellHeight();
        for (int y = h * (row - 1); y < h * row; ++y)
            for (int x = 8 * (column - 1); x < 8 * column; ++x)
                if (pixel(x, y)) return pixel(x, y);
        return 0;
    }
    // Like text(), but matching the cells against the font while skipping the pixels of the
    // records screen's grid, which runs across some of its rows.
    std::string textOffGrid(int row, int column, int length) const {
        auto onGrid = [](int x, int y) {
            return ((y == 50 || y == 85 || y == 111 || y == 139 || y == 335) && x >= 1 && x <= 600) ||
                   ((x == 1 || x == 300 || x == 600) && y >= 50 && y <= 335) ||
                   ((x == 85 || x == 185 || x == 385 || x == 485) && y >= 111 && y <= 335);
        };
        const int h = cellHeight();
        std::string out;
        for (int c = column; c < column + length; ++c) {
            char found = '?';
            for (int ch = 32; ch < 127 && found == '?'; ++ch) {
                const uint8_t* glyph = svc::glyph(h, static_cast<unsigned char>(ch));
                bool same = true;
                for (int y = 0; y < h && same; ++y)
                    for (int x = 0; x < 8 && same; ++x) {
                        const int px = 8 * (c - 1) + x, py = h * (row - 1) + y;
                        if (!onGrid(px, py)) same = (pixel(px, py) != 0) == (((glyph[y] >> (7 - x)) & 1) != 0);
                    }
                if (same) found = static_cast<char>(ch);
            }
            out += found;
        }
        return out;
    }
    bool blank(int x, int y, int w, int h) const {
        for (int dy = 0; dy < h; ++dy)
            for (int dx = 0; dx < w; ++dx)
                if (pixel(x + dx, y + dy)) return false;
        return true;
    }
    // The colour of the pixels of a w x h place, when they are of one colour besides 0.
    int onlyColour(int x, int y, int w, int h) const {
        int found = 0;
        for (int dy = 0; dy < h; ++dy)
            for (int dx = 0; dx < w; ++dx)
                if (int p = pixel(x + dx, y + dy)) {
                    if (found && p != found) return -1;
                    found = p;
                }
        return found;
    }
};

// The menu as it must look with these colours.
void expectMenu(const Snapshot& s, int colour1, int cursorColour, int colour2) {
    ASSERT_EQ(s.png.width, 320);
    EXPECT_EQ(s.text(11, 12, 16), "1  PLAY THE GAME");
    EXPECT_EQ(s.text(12, 12, 15), "2  COLOR CHANGE");
    EXPECT_EQ(s.text(13, 12, 13), "3  Records!!!");
    EXPECT_EQ(s.text(14, 12, 15), "4  BUTTONCONFIG");
    EXPECT_EQ(s.text(15, 12, 7), "5  QUIT");
    EXPECT_EQ(s.colour(11, 12), colour1);
    EXPECT_EQ(s.colour(12, 12), colour1);
    EXPECT_EQ(s.colour(13, 12), cursorColour);
    EXPECT_EQ(s.colour(14, 12), colour2);
    EXPECT_EQ(s.colour(15, 12), colour2);
    EXPECT_EQ(s.colour(18, 9), colour2);
}

// The start position on the squares of these colours (square (1,1) has side 2's colour).
void expectBoard(const Snapshot& s, int colour1, int colour2) {
    ASSERT_EQ(s.png.width, 320);
    for (int r = 1; r <= 8; ++r)
        for (int c = 1; c <= 8; ++c)
            EXPECT_EQ(s.pixel(31 * c + 30, 21 * r + 10), (r + c) % 2 ? colour1 : colour2) << r << "," << c;
    EXPECT_NE(s.onlyColour(31 * 5, 22, 29, 19), colour1) << "side 1's king stands on its square";
}

TEST(MenuScreens, ColourChangeAndRecordsFromTheMenuAndBack) {
    Folder folder;
    const std::string script =
        "\"x\" up down left right enter\n"  // the logo's key, then the five keys
        "snap menu\n"
        "\"2\" snap colours\n"
        "right right right snap side1\n"  // side 1: 113 -> 116
        "down left left snap side2\n"     // side 2: 26 -> 24
        "\"q\" up up snap back\n"         // unbound; up twice: back to side 1 once
        "enter snap preview\n"
        "\"3\" snap menu2\n"  // the preview's key, not the menu's
        "\"3\" snap records\n"
        "\"k\" snap menu3\n"
        "\"1\" snap board\n";
    ASSERT_EQ(3, app::runHeadless(script, ".", [](svc::Services& s) {
                  rf::Game g(s);
                  rf::startUp(g);
              }));

    expectMenu(Snapshot("menu"), 113, 44, 26);

    const Snapshot colours("colours");
    ASSERT_EQ(colours.png.width, 320);
    EXPECT_EQ(colours.text(5, 8, 25), "UP, DOWN to switch colors");
    EXPECT_EQ(colours.text(6, 7, 28), "LEFT, RIGHT to change colors");
    EXPECT_EQ(colours.text(7, 13, 13), "Enter to exit");
    EXPECT_EQ(colours.colour(5, 8), 1);
    EXPECT_EQ(colours.text(11, 18, 7), "Color 1");
    EXPECT_EQ(colours.text(14, 18, 7), "Color 2");
    EXPECT_EQ(colours.colour(11, 18), 113);
    EXPECT_EQ(colours.colour(14, 18), 26);
    EXPECT_EQ(colours.onlyColour(120, 80, 7, 7), 44);  // the marker beside "Color 1"
    EXPECT_TRUE(colours.blank(120, 105, 7, 7));
    EXPECT_EQ(colours.pixel(20, 100), 20);            // the menu's frame
    EXPECT_GT(std::stol(colours.text(2, 1, 12)), 0);  // the stack that is left

    const Snapshot side1("side1");
    EXPECT_EQ(side1.colour(11, 18), 116);
    EXPECT_EQ(side1.colour(14, 18), 26);

    const Snapshot side2("side2");
    EXPECT_EQ(side2.colour(11, 18), 116);
    EXPECT_EQ(side2.colour(14, 18), 24);
    EXPECT_EQ(side2.colour(5, 8), 2);
    EXPECT_TRUE(side2.blank(120, 80, 7, 7));
    EXPECT_EQ(side2.onlyColour(120, 105, 7, 7), 44);

    const Snapshot back("back");
    EXPECT_EQ(back.colour(5, 8), 1);
    EXPECT_EQ(back.onlyColour(120, 80, 7, 7), 44);
    EXPECT_TRUE(back.blank(120, 105, 7, 7));
    EXPECT_EQ(back.colour(11, 18), 116);

    expectBoard(Snapshot("preview"), 116, 24);  // the board in the new colours

    // The menu in the new colours, its third line in the cursor colour rolled on leaving.
    const Snapshot menu2("menu2");
    const int cursorColour = menu2.colour(13, 12);
    EXPECT_GE(cursorColour, 1);
    EXPECT_LE(cursorColour, 250);
    EXPECT_NE(cursorColour, 116);
    EXPECT_NE(cursorColour, 24);
    expectMenu(menu2, 116, cursorColour, 24);

    const Snapshot records("records");
    ASSERT_EQ(records.png.width, 640);
    ASSERT_EQ(records.png.height, 350);
    EXPECT_EQ(records.text(3, 27, 23), "RUMBLEFORT GAME RECORDS");
    EXPECT_EQ(records.text(5, 5, 22), "PLAYER ONE  AveTIME: 0");
    EXPECT_EQ(records.text(5, 42, 21), "PLAYER TWO AveTIME: 0");
    EXPECT_EQ(records.colour(5, 5), 4);
    EXPECT_EQ(records.colour(5, 42), 9);
    EXPECT_NE(records.pixel(300, 200), 0);  // the grid between the sides

    // Back from the records: the same menu, pixel for pixel.
    const Snapshot menu3("menu3");
    EXPECT_EQ(menu3.png.pixels, menu2.png.pixels);

    // The new game's board, and on square (1,1) the marker in the cursor colour, put on with Xor.
    const Snapshot board("board");
    expectBoard(board, 116, 24);
    const Snapshot preview("preview");
    int marked = 0;
    for (int y = 28; y <= 34; ++y)
        for (int x = 45; x <= 51; ++x) {
            const int difference = board.pixel(x, y) ^ preview.pixel(x, y);
            EXPECT_TRUE(difference == 0 || difference == cursorColour) << x << "," << y;
            marked += difference != 0;
        }
    EXPECT_GT(marked, 10);

    std::string zeros;
    for (int i = 0; i < 39; ++i) zeros += "0\r\n";
    EXPECT_EQ(slurp("records.sav"), zeros) << "the screens only read the records";
}

TEST(MenuScreens, AGameOnTheNewColoursShowsOnTheRecordsScreen) {
    Folder folder;
    const std::string script =
        "\"x\" up down left right enter\n"
        "\"2\" left enter \"k\"\n"  // side 1: 113 -> 112
        "\"1\" snap board\n"
        "right enter down down down down down down down right right right enter\n"  // the knight takes the king
        "\"k\" \"k\" snap menu\n"                                                   // winner line, statistics
        "\"3\" snap records\n"
        "\"k\" snap back\n";
    ASSERT_EQ(3, app::runHeadless(script, ".", [](svc::Services& s) {
                  rf::Game g(s);
                  rf::startUp(g);
              }));
    expectBoard(Snapshot("board"), 112, 26);

    const Snapshot menu("menu");
    expectMenu(menu, 112, menu.colour(13, 12), 26);

    const Snapshot records("records");
    ASSERT_EQ(records.png.width, 640);
    EXPECT_EQ(records.textOffGrid(7, 6, 16), "Games Played  1 ");
    EXPECT_EQ(records.textOffGrid(8, 5, 5), "W  1 ");
    EXPECT_EQ(records.textOffGrid(8, 14, 5), "L  0 ");
    EXPECT_EQ(records.textOffGrid(8, 23, 7), "%  100 ");
    EXPECT_EQ(records.textOffGrid(8, 43, 5), "W  0 ");
    EXPECT_EQ(records.textOffGrid(8, 52, 5), "L  1 ");
    EXPECT_EQ(records.textOffGrid(8, 61, 5), "%  0 ");
    EXPECT_EQ(records.textOffGrid(18, 28, 3), " 0 ");  // kills by a bishop
    EXPECT_EQ(records.textOffGrid(20, 28, 3), " 1 ");  // the knight's kill
    EXPECT_EQ(records.textOffGrid(12, 15, 3), " 1 ");  // the king caught
    EXPECT_EQ(records.textOffGrid(22, 3, 3), " 8 ");   // all pawns left

    expectMenu(Snapshot("back"), 112, menu.colour(13, 12), 26);
}

}  // namespace
