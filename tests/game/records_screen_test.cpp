/*
 * Checks the records screen by its pixels and the two figures it derives by direct calls. A screen
 * test fills `recordsTable` first, then runs `rf::showRecords` on a scripted key list, and a hook
 * copies the screen at each poll. The copies are then read back as text by matching cells against
 * the 14-line font. Since grid lines cross some of those cells, the readers share one test that
 * tells them which pixels to ignore. The table has to be set before the run, and the key list
 * needs a key that ends the screen.
 */
#include "end/records_screen.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "game_fixture.h"
#include "scratch_folder.h"
#include "screen_text.h"
#include "services/font.h"
#include "services/palette.h"

namespace {

// The flickering grid runs across the text; reading skips its pixels.
bool onGrid(int x, int y) {
    // These coordinates are repeated in `expectCompleteGrid`, so both must change together. The
    // line at y 139, for example, is the last pixel line of text row 10, which covers y 126 to
    // 139.
    const bool across = (y == 50 || y == 85 || y == 111 || y == 139 || y == 335) && x >= 1 && x <= 600;
    const bool outer = (x == 1 || x == 300 || x == 600) && y >= 50 && y <= 335;
    const bool inner = (x == 85 || x == 185 || x == 385 || x == 485) && y >= 111 && y <= 335;
    return across || outer || inner;
}

// Compares lit against unlit only, so text matches in whatever colour it is drawn. Rows and
// columns count from 1: row 5, column 5 starts at pixel (32, 56). Bit 7 of a glyph byte is its
// leftmost pixel.
bool cellShowsBesideTheGrid(const svc::Screen& s, int row, int column, unsigned char ch) {
    const uint8_t* glyph = svc::glyph(14, ch);
    for (int y = 0; y < 14; ++y) {
        for (int x = 0; x < 8; ++x) {
            const int px = 8 * (column - 1) + x, py = 14 * (row - 1) + y;
            if (onGrid(px, py)) continue;
            if ((s.pixel(px, py) != 0) != (((glyph[y] >> (7 - x)) & 1) != 0)) return false;
        }
    }
    return true;
}

// The characters of `length` cells from (row, column), '?' for a cell that shows none.
std::string textAt(const svc::Screen& s, int row, int column, int length) {
    std::string text;
    // Codes are tried upwards from the space, and the first match wins. A blank cell therefore
    // reads as a space, and '?' remains when nothing fits.
    for (int c = column; c < column + length; ++c) {
        char found = '?';
        for (int ch = 32; ch < 127 && found == '?'; ++ch)
            if (cellShowsBesideTheGrid(s, row, c, static_cast<unsigned char>(ch))) found = static_cast<char>(ch);
        text += found;
    }
    return text;
}

// The colour of a cell's first lit pixel off the grid, 0 for a blank cell.
int cellColour(const svc::Screen& s, int row, int column) {
    for (int y = 14 * (row - 1); y < 14 * row; ++y)
        for (int x = 8 * (column - 1); x < 8 * column; ++x)
            if (!onGrid(x, y) && s.pixel(x, y) != 0) return s.pixel(x, y);
    return 0;
}

TEST(RecordsFigures, AverageTimeIsCutToHundredths) {
    struct Case {
        float total, games;
        std::optional<std::string> shown;  // the figure in the display number form
    };
    // A figure exists only when both time and games are above zero; 100 / 3 = 33.333.. becomes
    // 33.33. The display form has no zero before the point, hence " .66 ".
    const std::vector<Case> cases{
        {100, 3, " 33.33 "},                                                  // 33.333.. cut
        {50, 3, " 16.66 "},                                                   // 16.666.. cut, not rounded up
        {2, 3, " .66 "},       {83.25f, 1, " 83.25 "}, {0, 0, std::nullopt},  // a fresh file
        {0, 3, std::nullopt},                                                 // no time yet
        {-4, 2, std::nullopt}, {50, 0, std::nullopt},                         // hand-edited: a time but no games
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.total << " s over " << c.games << " games");
        const auto figure = rf::averageTimeFigure(c.total, c.games);
        // An assertion, because the comparison below dereferences `c.shown`, which is valid only
        // if both sides agree on having a value.
        ASSERT_EQ(figure.has_value(), c.shown.has_value());
        if (figure) {
            EXPECT_EQ(svc::displayNumber(*figure), *c.shown);
        }
    }
}

TEST(RecordsFigures, WinPercentageKeepsItsDigits) {
    struct Case {
        float wins, games;
        std::optional<std::string> shown;
    };
    // Unlike the average time, a zero count of wins still gives a figure once games were played: 0
    // of 3 is " 0 ". Only zero games leaves it out.
    const std::vector<Case> cases{
        {2, 3, " 66.66667 "}, {1, 3, " 33.33333 "}, {0, 3, " 0 "},
        {3, 3, " 100 "},      {0, 0, std::nullopt}, {4, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.wins << " of " << c.games);
        const auto figure = rf::winPercentageFigure(c.wins, c.games);
        ASSERT_EQ(figure.has_value(), c.shown.has_value());
        if (figure) {
            EXPECT_EQ(svc::displayNumber(*figure), *c.shown);
        }
    }
}

// The records screen with the given keys; the screen as it stood at each poll.
struct RecordsRun : rftest::TestGame {
    // Full copies, because `showRecords` clears the screen and changes its mode before it returns.
    std::vector<svc::Screen> atPolls;

    explicit RecordsRun(std::deque<std::string> keys) : TestGame(Bare) {
        backend.keys = std::move(keys);
        // The hook keeps `this`, so the object must stay where it was built for as long as the
        // backend may poll.
        backend.onPoll = [this](const svc::Screen& s, const std::string&) { atPolls.push_back(s); };
    }
    void run() { rf::showRecords(g); }
};

// Each side's first rows: (row, column, text) as the screen must show them.
struct Expected {
    int row, column;
    std::string text;
};

void expectTexts(const svc::Screen& s, const std::vector<Expected>& expected) {
    for (const auto& e : expected) {
        // The length comes from the expected text, so trailing spaces count: "0   " also demands
        // three blank cells after the digit.
        EXPECT_EQ(textAt(s, e.row, e.column, static_cast<int>(e.text.size())), e.text)
            << "row " << e.row << ", column " << e.column;
    }
}

TEST(RecordsScreen, FreshTableShowsZerosAndNoFigures) {
    RecordsRun r({"x"});
    r.run();
    ASSERT_EQ(r.atPolls.size(), 1u);
    const svc::Screen& s = r.atPolls[0];
    ASSERT_EQ(s.mode(), svc::ScreenMode::HighRes16);
    expectTexts(s, {
                       {5, 5, "PLAYER ONE  AveTIME: 0   "},
                       {6, 5, "TOTAL TIME: 0 "},
                       {7, 6, "Games Played  0 "},
                       {8, 5, "W  0     L  0     0    "},
                       {5, 42, "PLAYER TWO AveTIME: 0   "},
                       {6, 42, "TOTAL TIME: 0 "},
                       {7, 43, "Games Played  0 "},
                       {8, 43, "W  0     L  0     0    "},
                   });
    // The even rows from 12 to 22 hold the six piece counts, under three columns for each side.
    for (int row = 12; row <= 22; row += 2)
        for (int column : {3, 15, 28, 41, 53, 66}) EXPECT_EQ(textAt(s, row, column, 3), " 0 ") << row << "," << column;
}

TEST(RecordsScreen, ThreeGamesWonTwoToOne) {
    RecordsRun r({"x"});
    auto& t = r.g.state.recordsTable;
    t[1] = 100;  // side 1's seconds
    t[2] = 50;
    t[3] = 2;  // side 1's wins
    // Side 2's wins also serve as side 1's losses, and the other way round: W 2 L 1 on the left, W
    // 1 L 2 on the right.
    t[15] = 1;
    t[27] = 3;
    r.run();
    const svc::Screen& s = r.atPolls.at(0);
    expectTexts(s, {
                       {5, 17, "AveTIME: 33.33 "},
                       {6, 5, "TOTAL TIME: 100 "},
                       {7, 6, "Games Played  3 "},
                       {8, 5, "W  2     L  1     %  66.66667 "},
                       {5, 53, "AveTIME: 16.66 "},
                       {6, 42, "TOTAL TIME: 50 "},
                       {8, 43, "W  1     L  2     %  33.33333 "},
                   });
}

// With entry 27 left at 0 there is nothing to divide by, so the average and the percentage
// (columns 23 and 61) show a plain 0 while the total times still appear.
TEST(RecordsScreen, HandEditedTimeWithoutGamesShowsNoAverage) {
    RecordsRun r({"x"});
    r.g.state.recordsTable[1] = 50;
    r.g.state.recordsTable[2] = 7.5f;
    r.run();
    expectTexts(r.atPolls.at(0), {{5, 17, "AveTIME: 0   "},
                                  {6, 5, "TOTAL TIME: 50 "},
                                  {5, 53, "AveTIME: 0   "},
                                  {6, 42, "TOTAL TIME: 7.5 "},
                                  {8, 23, "0   "},
                                  {8, 61, "0   "}});
}

TEST(RecordsScreen, EveryEntryStandsInItsColumnAndRow) {
    RecordsRun r({"x"});
    auto& t = r.g.state.recordsTable;
    // Each entry gets its own three-digit value, so a misplaced one is recognised by its number:
    // 133 can only be entry 33.
    for (int i = 1; i <= 39; ++i) t[i] = static_cast<float>(100 + i);
    r.run();
    const svc::Screen& s = r.atPolls.at(0);

    // One string spans a side's three columns. Its words start at offsets 0, 12 and 25, which
    // gives columns 3, 15 and 28 on the left and 41, 53 and 66 on the right.
    const std::vector<std::string> labels{
        "Kings       Kings        King",   "Queens      Queens       Queen",  "Rooks       Rooks        Rook",
        "Bishops     Bishops      Bishop", "Knights     Knights      Knight", "Pawns       Pawns        Pawn",
    };
    struct Side {
        int troopsColumn, leftColumn, caughtColumn, killedColumn;
        // The killed entries run backwards, 33 down to 28 and 39 down to 34, while the other lists
        // ascend.
        std::vector<int> left, caught, killed;  // entries, king row first
        int colour;
    };
    const std::vector<Side> sides{
        {2, 3, 15, 28, {3, 4, 5, 6, 7, 8}, {9, 10, 11, 12, 13, 14}, {33, 32, 31, 30, 29, 28}, 4},
        {40, 41, 53, 66, {15, 16, 17, 18, 19, 20}, {21, 22, 23, 24, 25, 26}, {39, 38, 37, 36, 35, 34}, 9},
    };
    for (const auto& side : sides) {
        SCOPED_TRACE(testing::Message() << "block at column " << side.leftColumn);
        expectTexts(s, {{9, side.troopsColumn, "TROOPS      ENEMY         KILLED"},
                        {10, side.leftColumn, "LEFT       CAUGHT         KING"}});
        for (int k = 0; k < 6; ++k) {
            expectTexts(s, {{11 + 2 * k, side.leftColumn, labels[k]},
                            {12 + 2 * k, side.leftColumn, " " + std::to_string(100 + side.left[k]) + " "},
                            {12 + 2 * k, side.caughtColumn, " " + std::to_string(100 + side.caught[k]) + " "},
                            {12 + 2 * k, side.killedColumn, " " + std::to_string(100 + side.killed[k]) + " "}});
        }
        EXPECT_EQ(cellColour(s, 11, side.leftColumn), side.colour);
        // One column further on, because a number is printed with a leading space and that cell
        // has no lit pixel.
        EXPECT_EQ(cellColour(s, 22, side.killedColumn + 1), side.colour);
    }
    // Entries 3 and 15 appear twice, as the kings left and as the wins, and 127 is entry 27, the
    // games played.
    expectTexts(s, {{8, 5, "W  103   L  115 "}, {8, 43, "W  115   L  103 "}, {7, 43, "Games Played  127 "}});
    EXPECT_EQ(cellColour(s, 5, 5), 4);
    EXPECT_EQ(cellColour(s, 5, 42), 9);
}

// The grid lines of one pass, every dot of them in a colour from 1 to 15.
void expectCompleteGrid(const svc::Screen& s) {
    auto lit = [&](int x, int y) {
        const int c = s.pixel(x, y);
        return c >= 1 && c <= 15;
    };
    for (int x = 1; x <= 600; ++x)
        for (int y : {50, 85, 111, 139, 335}) ASSERT_TRUE(lit(x, y)) << x << "," << y;
    for (int y = 50; y <= 335; ++y)
        for (int x : {1, 300, 600}) ASSERT_TRUE(lit(x, y)) << x << "," << y;
    for (int y = 111; y <= 335; ++y)
        for (int x : {85, 185, 385, 485}) ASSERT_TRUE(lit(x, y)) << x << "," << y;
    // Two dots just off the lines must stay dark, so a filled area or a line running past x 600
    // fails too.
    EXPECT_EQ(s.pixel(2, 51), 0);
    EXPECT_EQ(s.pixel(601, 50), 0);
}

TEST(RecordsScreen, AnimatesUntilAKeyThenReturnsToTheLowResolutionMode) {
    // Empty polls and a lone NUL are no key; the arrow is one.
    std::deque<std::string> keys(20, "");
    // Built with an explicit length, since the literal "\0" would convert to an empty string.
    keys.push_back(std::string(1, '\0'));
    keys.push_back(svc::keys::kRight);
    keys.push_back("never read");
    RecordsRun r(keys);
    // A nonzero entry, so that the final comparison would notice a table cleared by the screen.
    r.g.state.recordsTable[5] = 9;
    const auto before = r.g.state.recordsTable;
    r.run();

    // 20 empty polls, the NUL and the arrow make 22; the one string left over shows that polling
    // stopped at the arrow.
    ASSERT_EQ(r.backend.polls(), 22);  // one poll per pass
    ASSERT_EQ(r.backend.keys.size(), 1u);
    std::set<int> titleColours;
    for (const auto& s : r.atPolls) {
        ASSERT_EQ(textAt(s, 3, 27, 23), "RUMBLEFORT GAME RECORDS");
        titleColours.insert(cellColour(s, 3, 27));
        expectCompleteGrid(s);
    }
    EXPECT_GT(titleColours.size(), 1u);  // 22 passes in one colour would be a broken roll
    // The set is ordered, so checking its smallest and largest members bounds every title colour
    // seen.
    EXPECT_GE(*titleColours.begin(), 1);
    EXPECT_LE(*titleColours.rbegin(), 15);

    // Read from the live services rather than the copies, which end at the last poll, before the
    // mode change.
    const svc::Screen& after = r.svc.screen();
    EXPECT_EQ(after.mode(), svc::ScreenMode::LowRes256);
    EXPECT_EQ(after.palette(), svc::defaultPalette256());
    for (uint8_t p : after.pixels()) ASSERT_EQ(p, 0);
    EXPECT_EQ(r.g.state.recordsTable, before);
}

}  // namespace
