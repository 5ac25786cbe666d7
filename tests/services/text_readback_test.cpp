// Reading the text grid back from the pixels.
#include <gtest/gtest.h>

#include "services/screen.h"
#include "services/text_readback.h"

namespace {

using svc::Screen;

TEST(TextReadback, CellsReadAsTheirCharacters) {
    Screen screen;
    screen.setTextColor(200);
    screen.locateText(3, 5);
    screen.printText("Hello, World! 42~", svc::PrintEnd::Stay);
    EXPECT_EQ(svc::readTextAt(screen, 3, 5, 17), "Hello, World! 42~");
    EXPECT_EQ(svc::readTextCell(screen, 3, 4), ' ');
    EXPECT_EQ(svc::readTextCell(screen, 0, 1), ' ');
    EXPECT_EQ(svc::readTextCell(screen, 26, 1), ' ');
    EXPECT_EQ(svc::readTextAt(screen, 3, 38, 10), "   ");  // stops at the right edge

    // Pixels of a glyph in several colours still read as the glyph.
    for (int x = 32; x < 40; ++x)
        for (int y = 16; y < 24; ++y)
            if (screen.pixel(x, y) != 0) screen.setPixel(x, y, 1 + (x + y) % 7);
    EXPECT_EQ(svc::readTextCell(screen, 3, 5), 'H');

    // One pixel more or less is no character.
    screen.setPixel(40, 16, 3);  // top-left corner of the 'e' cell
    EXPECT_EQ(svc::readTextCell(screen, 3, 6), '.');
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
    EXPECT_EQ(grid[12], std::string(79, ' ') + "Z");
    EXPECT_EQ(svc::textSnapshot(screen).size(), 25u * 81);
}

}  // namespace
