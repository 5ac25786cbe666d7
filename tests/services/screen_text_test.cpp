// Text cells: opaque printing, the cursor, print endings, wrapping and scrolling.
#include <gtest/gtest.h>

#include <cstring>

#include "services/font.h"
#include "services/screen.h"

namespace {

using namespace svc;

// True when every pixel of text row `row` (1-based) is colour 0.
bool rowBlank(const Screen& s, int row) {
    for (int y = s.cellHeight() * (row - 1); y < s.cellHeight() * row; ++y)
        for (int x = 0; x < s.width(); ++x)
            if (s.pixel(x, y) != 0) return false;
    return true;
}

// Whether cell (row, col) shows character ch in colour fg on colour 0.
bool cellShows(const Screen& s, int row, int col, unsigned char ch, int fg) {
    const uint8_t* g = glyph(s.cellHeight(), ch);
    for (int r = 0; r < s.cellHeight(); ++r)
        for (int b = 0; b < 8; ++b) {
            const int want = (g[r] & (0x80 >> b)) ? fg : 0;
            if (s.pixel(8 * (col - 1) + b, s.cellHeight() * (row - 1) + r) != want) return false;
        }
    return true;
}

TEST(ScreenText, FontHasDistinctGlyphsInBothHeights) {
    // Blank cells, the smiley and a letter must come out of the font as the period shapes do.
    for (int h : {8, 14}) {
        int litSpace = 0, litA = 0, litSmiley = 0, litFull = 0;
        for (int r = 0; r < h; ++r) {
            litSpace += __builtin_popcount(glyph(h, ' ')[r]);
            litA += __builtin_popcount(glyph(h, 'A')[r]);
            litSmiley += __builtin_popcount(glyph(h, 1)[r]);
            litFull += __builtin_popcount(glyph(h, 0xDB)[r]);
        }
        EXPECT_EQ(litSpace, 0) << h;
        EXPECT_EQ(litFull, 8 * h) << h;  // the full block
        EXPECT_GT(litA, 10) << h;
        EXPECT_GT(litSmiley, 10) << h;
        EXPECT_NE(0, std::memcmp(glyph(h, 0xCD), glyph(h, 0xC4), h)) << "double and single lines differ";
    }
}

TEST(ScreenText, EveryVisibleCharacterHasAGlyphOfItsOwn) {
    for (int h : {8, 14}) {
        for (int ch = 1; ch < 256; ++ch) {
            if (ch == ' ' || ch == 0xFF) continue;  // the blanks
            int lit = 0;
            for (int r = 0; r < h; ++r) lit += __builtin_popcount(glyph(h, ch)[r]);
            EXPECT_GT(lit, 0) << "character " << ch << " in the " << h << "-line font";
        }
        for (int a = 0x21; a < 0x7F; ++a)
            for (int b = a + 1; b < 0x7F; ++b)
                EXPECT_NE(0, std::memcmp(glyph(h, a), glyph(h, b), h)) << a << " and " << b << " look alike";
    }
}

TEST(ScreenText, BlanksEraseOldTextCompletely) {
    Screen s;
    s.setTextColor(44);
    s.locateText(1, 1);
    s.printText("NOT YOUR TURN", PrintEnd::Stay);
    EXPECT_FALSE(rowBlank(s, 1));
    EXPECT_TRUE(cellShows(s, 1, 1, 'N', 44));
    s.setTextColor(113);
    s.locateText(1, 1);
    s.printText("             ", PrintEnd::Stay);
    EXPECT_TRUE(rowBlank(s, 1));
}

TEST(ScreenText, GlyphPixelsInTextColourOthersZero) {
    for (ScreenMode m : {ScreenMode::LowRes256, ScreenMode::HighRes16}) {
        Screen s;
        s.setScreenMode(m);
        s.fillBox(0, 0, s.width() - 1, s.height() - 1, 9);  // background that printing must replace
        s.setTextColor(14);
        s.locateText(25, s.textColumns());
        s.printText("W", PrintEnd::Stay);
        EXPECT_TRUE(cellShows(s, 25, s.textColumns(), 'W', 14));
        EXPECT_EQ(s.pixel(s.width() - 9, s.height() - 1), 9);  // the cell to the left is untouched
    }
}

TEST(ScreenText, LineEndFromRowOneFillsThenScrolls) {
    Screen s;
    s.locateText(1, 1);
    for (int i = 0; i < 30; ++i) {
        // Each copy carries its number in its first cell, so the rows show which copy they hold.
        s.printText(std::string(1, static_cast<char>('A' + i)) + "LINE", PrintEnd::LineEnd);
        if (i < 24) {
            EXPECT_EQ(s.cursorRow(), i + 2);
        }
        const int bottomRow = std::min(i + 1, 25);
        EXPECT_TRUE(cellShows(s, bottomRow, 1, 'A' + i, 15)) << i;
        if (i >= 24) {
            EXPECT_TRUE(cellShows(s, 24, 1, 'A' + i - 1, 15)) << i;
        }
    }
    EXPECT_EQ(s.lastWork().scrolls, 5);  // copies 26..30 each scrolled the screen once
    EXPECT_EQ(s.cursorRow(), 25);
    EXPECT_EQ(s.cursorColumn(), 1);
}

TEST(ScreenText, ScrollMovesTextUpAndClearsTheNewBottomRow) {
    Screen s;
    s.fillBox(0, 0, 319, 199, 7);
    s.locateText(25, 1);
    s.printText("X", PrintEnd::LineEnd);
    EXPECT_EQ(s.pixel(100, 199), 7);     // a line end alone does not scroll yet
    s.printText("", PrintEnd::LineEnd);  // an empty line below the bottom row scrolls
    EXPECT_TRUE(rowBlank(s, 25));
    EXPECT_TRUE(cellShows(s, 24, 1, 'X', 15));
    EXPECT_EQ(s.pixel(100, 0), 7);  // moved up from row 2
    s.printText("Y", PrintEnd::Stay);
    EXPECT_TRUE(cellShows(s, 23, 1, 'X', 15));
    EXPECT_TRUE(cellShows(s, 25, 1, 'Y', 15));
}

TEST(ScreenText, EndingsZonesAndWrap) {
    struct Case {
        ScreenMode mode;
        int column;
        std::string text;
        PrintEnd ending;
        int row, col;  // cursor afterwards
    };
    const Case cases[] = {
        {ScreenMode::LowRes256, 1, "AB", PrintEnd::Stay, 5, 3},
        {ScreenMode::LowRes256, 1, "AB", PrintEnd::LineEnd, 6, 1},
        {ScreenMode::LowRes256, 1, "AB", PrintEnd::NextZone, 5, 15},
        {ScreenMode::LowRes256, 14, "A", PrintEnd::NextZone, 5, 29},  // column 15 is taken: next zone
        {ScreenMode::LowRes256, 15, "", PrintEnd::NextZone, 5, 29},
        {ScreenMode::LowRes256, 30, "A", PrintEnd::NextZone, 6, 1},  // no zone start left on the row
        {ScreenMode::HighRes16, 30, "A", PrintEnd::NextZone, 5, 43},
        {ScreenMode::HighRes16, 72, "A", PrintEnd::NextZone, 6, 1},
        {ScreenMode::LowRes256, 39, "ABC", PrintEnd::Stay, 6, 2},                   // wraps at the right edge
        {ScreenMode::LowRes256, 1, std::string(40, 'x'), PrintEnd::LineEnd, 6, 1},  // one line end only
        {ScreenMode::HighRes16, 79, "ABC", PrintEnd::Stay, 6, 2},
    };
    for (const Case& c : cases) {
        Screen s;
        s.setScreenMode(c.mode);
        s.locateText(5, c.column);
        s.printText(c.text, c.ending);
        EXPECT_EQ(s.cursorRow(), c.row) << c.text << " from " << c.column;
        EXPECT_EQ(s.cursorColumn(), c.col) << c.text << " from " << c.column;
    }
    Screen s;
    s.locateText(5, 39);
    s.printText("ABC", PrintEnd::Stay);
    EXPECT_TRUE(cellShows(s, 5, 40, 'B', 15));
    EXPECT_TRUE(cellShows(s, 6, 1, 'C', 15));
}

TEST(ScreenText, PrintNumberUsesDisplayForm) {
    Screen a, b;
    a.printNumber(-3.0f, PrintEnd::Stay);
    b.printText("-3 ", PrintEnd::Stay);
    EXPECT_EQ(a.pixels(), b.pixels());
    EXPECT_EQ(a.cursorColumn(), 4);
    a.printNumber(int32_t{123456789}, PrintEnd::Stay);
    EXPECT_EQ(a.cursorColumn(), 4 + 11);  // all digits plus both blanks
}

TEST(ScreenText, ModeSwitchResetsState) {
    Screen s;
    s.setTextColor(99);
    s.locateText(7, 9);
    s.fillBox(0, 0, 10, 10, 5);
    s.setScreenMode(ScreenMode::HighRes16);
    EXPECT_EQ(s.width(), 640);
    EXPECT_EQ(s.height(), 350);
    EXPECT_EQ(s.cellHeight(), 14);
    EXPECT_EQ(s.textColumns(), 80);
    EXPECT_EQ(s.textColor(), 15);
    EXPECT_EQ(s.cursorRow(), 1);
    EXPECT_EQ(s.cursorColumn(), 1);
    EXPECT_EQ(s.pixel(5, 5), 0);
    EXPECT_EQ(s.palette(), defaultPalette16());
    s.locateText(3, 3);
    s.clearScreen();
    EXPECT_EQ(s.cursorRow(), 1);
    EXPECT_EQ(s.cursorColumn(), 1);
}

}  // namespace
