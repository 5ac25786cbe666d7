// Pixels, figures, clipping, colours and sprites.
#include <gtest/gtest.h>

#include <cmath>

#include "services/errors.h"
#include "services/screen.h"

namespace {

using namespace svc;

// Checks the drawing side of Screen by drawing and then reading the pixel buffer back, either at
// chosen pixels or as a whole through count, which tallies one colour over the buffer. A fresh
// Screen is all colour 0, so the count of a nonzero colour is exactly the area a figure covered,
// with overlapping pixels counted once. Box corners are inclusive, so expected sizes are
// differences plus one. Figures that cross an edge are clipped, while sprites that cross one are
// refused with ServiceError. Beside the pixels, two records are tested: the work counters, which
// resetWork must clear before the calls to be measured, and the generation, which tells whether
// the picture changed.
long count(const Screen& s, int colour) {
    long n = 0;
    for (uint8_t p : s.pixels()) n += p == colour;
    return n;
}

TEST(ScreenGraphics, CoordinatesRoundToNearestTiesToEven) {
    struct Case {
        double x, y;
        int px, py;
    };
    // Ties go to the even neighbour: 0.5 gives 0, 1.5 and 2.5 both give 2, and 318.5 gives 318.
    // -0.5 rounds to 0 and so still lands on the screen, while 319.5 rounds to 320, one past the
    // last column.
    const Case cases[] = {{0.5, 0.5, 0, 0},      {1.5, 2.5, 2, 2},       {2.4999, 3.5001, 2, 4},
                          {-0.5, 199.4, 0, 199}, {318.5, 10.0, 318, 10}, {319.5, 10.0, 320, 10} /* off the screen */};
    for (const Case& c : cases) {
        Screen s;
        s.setPixel(c.x, c.y, 4);
        // Column 320 does not exist, so the only thing to check is that nothing was drawn, not
        // even clamped into column 319.
        if (c.px >= 320) {
            EXPECT_EQ(count(s, 4), 0);
            continue;
        }
        EXPECT_EQ(count(s, 4), 1) << c.x << "," << c.y;
        EXPECT_EQ(s.pixel(c.px, c.py), 4) << c.x << "," << c.y;
        // Reading with the same fractional coordinates must round the same way as writing did.
        EXPECT_EQ(s.readPixel(c.x, c.y), 4);
    }
}

TEST(ScreenGraphics, ColoursRoundThenWrapToTheMode) {
    struct Case {
        ScreenMode mode;
        double colour;
        int index;
    };
    // Rounding comes before wrapping, and the order shows at 15.5 in the 16-colour mode: it rounds
    // to 16, which wraps to 0. Wrapping is modulo the number of colours, so 300 gives 300 - 256 =
    // 44 and -1 gives 255.
    const Case cases[] = {
        {ScreenMode::LowRes256, 256, 0},       {ScreenMode::LowRes256, 300, 44},     {ScreenMode::LowRes256, 44.5, 44},
        {ScreenMode::LowRes256, 45.5, 46},     {ScreenMode::LowRes256, 250.49, 250}, {ScreenMode::LowRes256, -1, 255},
        {ScreenMode::LowRes256, 65536 + 7, 7}, {ScreenMode::HighRes16, 17, 1},       {ScreenMode::HighRes16, 14.5, 14},
        {ScreenMode::HighRes16, 15.5, 0},
    };
    for (const Case& c : cases) {
        Screen s;
        s.setScreenMode(c.mode);
        // The background is 99 or 3 depending on the mode, a colour that no case of that mode
        // expects, so a setPixel that draws nothing cannot pass.
        s.fillBox(0, 0, 3, 3, 99 % (c.mode == ScreenMode::LowRes256 ? 256 : 16));
        s.setPixel(1, 1, c.colour);
        EXPECT_EQ(s.pixel(1, 1), c.index) << c.colour;
        s.setTextColor(c.colour);
        EXPECT_EQ(s.textColor(), c.index) << c.colour;
    }
}

TEST(ScreenGraphics, FillBoxIncludesBothCornersAndClips) {
    Screen s;
    s.fillBox(0, 0, 320, 14, 9);  // reaches one column past the right edge
    // Columns 0 to 319 and rows 0 to 14 remain after clipping.
    EXPECT_EQ(count(s, 9), 320 * 15);
    EXPECT_EQ(s.pixel(319, 14), 9);
    EXPECT_EQ(s.pixel(0, 15), 0);
    s.fillBox(12, 30, 10, 20, 3);  // corners in any order
    // Sorted, the corners span columns 10 to 12 and rows 20 to 30, which is 3 by 11.
    EXPECT_EQ(count(s, 3), 3 * 11);
    // The box spans all rows but ends at column -1. Clamping its corners to the screen instead of
    // intersecting would wrongly paint column 0.
    s.fillBox(-50, -50, -1, 500, 5);  // wholly off the screen
    EXPECT_EQ(count(s, 5), 0);
}

TEST(ScreenGraphics, DrawBoxIsTheOutlineOnly) {
    Screen s;
    s.drawBox(10, 10, 20, 15, 6);
    // Top and bottom are 11 pixels each. The sides add only rows 11 to 14, since the corners are
    // already counted.
    EXPECT_EQ(count(s, 6), 2 * 11 + 2 * 4);
    EXPECT_EQ(s.pixel(10, 10), 6);
    EXPECT_EQ(s.pixel(20, 15), 6);
    EXPECT_EQ(s.pixel(15, 12), 0);
    Screen c;
    c.drawBox(0, 0, 320, 14, 6);  // right side off the screen
    // Clipping must not move the right side inward to column 319: two full rows of 320 remain,
    // plus the left side on rows 1 to 13.
    EXPECT_EQ(count(c, 6), 2 * 320 + 13);
}

TEST(ScreenGraphics, LinesIncludeBothEndsWithoutGaps) {
    struct Case {
        double x1, y1, x2, y2;
        long pixels;
    };
    // A gapless line takes one pixel per step along its longer axis, so the count is the larger of
    // the two distances plus one: (20, 3) to (0, 8) gives 20 + 1 = 21.
    const Case cases[] = {{5, 5, 5, 5, 1}, {0, 0, 9, 0, 10}, {3, 9, 3, 0, 10}, {0, 0, 10, 10, 11}, {20, 3, 0, 8, 21}};
    for (const Case& c : cases) {
        Screen s;
        s.drawLine(c.x1, c.y1, c.x2, c.y2, 12);
        EXPECT_EQ(count(s, 12), c.pixels);
        EXPECT_EQ(s.pixel(static_cast<int>(c.x1), static_cast<int>(c.y1)), 12);
        EXPECT_EQ(s.pixel(static_cast<int>(c.x2), static_cast<int>(c.y2)), 12);
    }
    Screen s;
    s.drawLine(-1000, 100, 1e6, 100, 2);  // far beyond both edges: the on-screen part only
    EXPECT_EQ(count(s, 2), 320);
}

// Every pixel of the figure lies within one pixel of the ideal ellipse, and the outline is closed
// (each drawn pixel has a drawn 8-neighbour on both sides of its position along the outline).
TEST(ScreenGraphics, CircleLiesOnTheIdealEllipseWithoutGaps) {
    struct Case {
        ScreenMode mode;
        double r;
        std::optional<double> aspect;
        double rx, ry;
    };
    // Without an aspect each mode applies its own, and the radius is the horizontal one: 40 gives
    // a vertical radius of 40 * 213 / 256, about 33.3. With aspect 2.0 the radius 30 stays
    // vertical and the horizontal one becomes 30 / 2 = 15.
    const Case cases[] = {
        {ScreenMode::LowRes256, 40, {}, 40, 40 * 213.0 / 256},
        {ScreenMode::HighRes16, 60, {}, 60, 60 * 187.0 / 256},
        {ScreenMode::LowRes256, 30, 1.0, 30, 30},
        {ScreenMode::LowRes256, 30, 2.0, 15, 30},  // above 1 the radius is the vertical one
    };
    for (const Case& c : cases) {
        Screen s;
        s.setScreenMode(c.mode);
        const int cx = 150, cy = 100;
        s.drawCircle(cx, cy, c.r, 7, std::nullopt, c.aspect);
        long drawn = 0;
        for (int y = 0; y < s.height(); ++y)
            for (int x = 0; x < s.width(); ++x) {
                if (s.pixel(x, y) != 7) continue;
                ++drawn;
                const double dx = x - cx, dy = y - cy;
                // Dividing by the radii first turns the pixel's direction into the ellipse's own
                // parameter. The point computed from it lies on the ellipse but need not be the
                // nearest one, so the distance tested is never less than the true distance.
                const double t = std::atan2(dy / c.ry, dx / c.rx);
                const double ex = c.rx * std::cos(t), ey = c.ry * std::sin(t);
                EXPECT_LE(std::hypot(dx - ex, dy - ey), 1.0) << x << "," << y;
                int neighbours = 0;
                for (int j = -1; j <= 1; ++j)
                    for (int i = -1; i <= 1; ++i)
                        if ((i || j) && s.pixel(x + i, y + j) == 7) ++neighbours;
                EXPECT_GE(neighbours, 2) << "gap next to " << x << "," << y;
            }
        // A one-pixel outline without gaps has about 4 * sqrt(rx * rx + ry * ry) pixels, which is
        // least, compared with rx + ry, for a circle: 4 * (rx + ry) * 0.707. The factor 0.7 sits
        // just below that, and this check also keeps an empty drawing from passing the loop above.
        EXPECT_GE(drawn, static_cast<long>(4 * (c.rx + c.ry) * 0.7));
        // The four extreme points are on it.
        EXPECT_EQ(s.pixel(cx + static_cast<int>(std::lround(c.rx)), cy), 7);
        EXPECT_EQ(s.pixel(cx, cy - static_cast<int>(std::lround(c.ry))), 7);
    }
}

TEST(ScreenGraphics, ArcsGoCounterClockwiseAndMayCrossZero) {
    const double pi = std::acos(-1.0);
    Screen s;
    s.drawCircle(100, 100, 40, 3, Arc{0, pi / 2}, 1.0);  // from 3 o'clock up to 12 o'clock
    EXPECT_EQ(s.pixel(140, 100), 3);
    EXPECT_EQ(s.pixel(100, 60), 3);
    EXPECT_EQ(s.pixel(100, 140), 0);  // 6 o'clock is not on it
    EXPECT_EQ(s.pixel(60, 100), 0);
    // Rows grow downward while angles grow counter-clockwise, so an arc from 0 to pi / 2 must stay
    // on or above row 100.
    for (int y = 101; y < 200; ++y)
        for (int x = 0; x < 320; ++x) ASSERT_NE(s.pixel(x, y), 3) << "below the centre";
    Screen w;
    // The start is greater than the end, so the arc runs from 315 degrees through 0 to 45.
    // Swapping the two angles into order would draw the other three quarters and show up in left.
    w.drawCircle(100, 100, 40, 3, Arc{7 * pi / 4, pi / 4}, 1.0);  // across 3 o'clock
    EXPECT_EQ(w.pixel(140, 100), 3);
    long above = 0, below = 0, left = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            if (w.pixel(x, y) == 3) {
                left += x < 120;  // left of the ends at 45 degrees (x = 128)
                above += y < 100;
                below += y > 100;
            }
    EXPECT_EQ(left, 0);
    // Each half spans 45 degrees and so about 40 * sin(45 degrees) = 28 rows, which leaves some
    // slack above 20.
    EXPECT_GT(above, 20);
    EXPECT_GT(below, 20);
}

TEST(ScreenGraphics, CircleIsClippedAtTheEdges) {
    Screen s;
    s.drawCircle(0, 0, 50, 5, std::nullopt, 1.0);
    EXPECT_EQ(s.pixel(50, 0), 5);
    EXPECT_EQ(s.pixel(0, 50), 5);
    s.drawCircle(160, 100, 1e5, 6);  // huge: nothing of it on the screen, and no failure
    EXPECT_EQ(count(s, 6), 0);
    // A huge circle whose outline crosses the screen far from its centre is drawn there.
    Screen t;
    // Seen from this centre, the screen's corner (0, 0) is about 98995 away and (319, 0) about
    // 99221, so radius 99100 passes between them. The outline enters near (148, 0) and leaves near
    // (319, 170), almost a straight diagonal of some 170 pixels.
    const double cx = -70000, cy = 70000, r = 99100;
    t.drawCircle(cx, cy, r, 6, std::nullopt, 1.0);
    long drawn = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            if (t.pixel(x, y) == 6) {
                ++drawn;
                EXPECT_LE(std::fabs(std::hypot(x - cx, y - cy) - r), 1.0) << x << "," << y;
            }
    EXPECT_GT(drawn, 150);
}

TEST(ScreenGraphics, FloodFillStopsAtTheBorderColour) {
    Screen s;
    s.drawBox(10, 10, 30, 30, 4);
    s.setPixel(20, 20, 9);  // a pixel of another colour inside is painted over
    s.floodFill(15, 15, 2, 4);
    // The interior runs from 11 to 29 in both directions, and the count includes the pixel that
    // had colour 9.
    EXPECT_EQ(count(s, 2), 19 * 19);
    EXPECT_EQ(count(s, 4), 4 * 20);
    EXPECT_EQ(s.pixel(5, 5), 0);
    // Without a border colour the paint colour is the border.
    Screen t;
    t.drawCircle(160, 100, 50, 7, std::nullopt, 1.0);
    t.floodFill(160, 100, 7);
    EXPECT_EQ(t.pixel(160, 100), 7);
    // This point is 30 columns from the centre, inside the radius of 50, so it shows that the fill
    // spread beyond its starting pixel.
    EXPECT_EQ(t.pixel(130, 100), 7);
    EXPECT_EQ(t.pixel(5, 5), 0);
    EXPECT_EQ(t.pixel(160, 160), 0);
    // Filling the whole empty screen needs no recursion depth.
    Screen u;
    u.setScreenMode(ScreenMode::HighRes16);
    u.floodFill(3, 3, 1);
    EXPECT_EQ(count(u, 1), 640 * 350);
}

TEST(ScreenGraphics, SpritesCombineByAction) {
    Screen s;
    s.fillBox(0, 0, 319, 199, 0b1100);
    SpriteImage sp{2, 1, {0b1010, 0b0110}};
    struct Case {
        PutAction action;
        int first, second;
    };
    // With 0b1100 underneath, Or gives 0b1110 for both pixels, And keeps the common bits and Xor
    // the differing ones. Pset and Preset ignore what was there; Preset writes the complement
    // within the mode's colours, here 255 - 10 = 245.
    const Case cases[] = {
        {PutAction::Or, 0b1110, 0b1110},
        {PutAction::And, 0b1000, 0b0100},
        {PutAction::Xor, 0b0110, 0b1010},
        {PutAction::Pset, 0b1010, 0b0110},
        {PutAction::Preset, 255 - 0b1010, 255 - 0b0110},
    };
    for (const Case& c : cases) {
        // Working on a copy gives each action the same untouched background.
        Screen t = s;
        t.blitSprite(5, 7, sp, c.action);
        EXPECT_EQ(t.pixel(5, 7), c.first) << static_cast<int>(c.action);
        EXPECT_EQ(t.pixel(6, 7), c.second) << static_cast<int>(c.action);
        EXPECT_EQ(t.pixel(7, 7), 0b1100);
    }
    Screen h;
    h.setScreenMode(ScreenMode::HighRes16);
    h.blitSprite(0, 0, sp, PutAction::Preset);  // NOT within 16 colours
    EXPECT_EQ(h.pixel(0, 0), 0b0101);
}

TEST(ScreenGraphics, XorTwiceRestoresAndCaptureRoundTrips) {
    Screen s;
    // Crossing lines in many colours give the captured area varied content, so a misplaced row or
    // column is likely to show.
    for (int i = 0; i < 200; ++i) s.drawLine(0, i, 319, 199 - i, i);
    const std::vector<uint8_t> before = s.pixels();
    SpriteImage sp = s.captureSprite(40, 50, 68, 68);
    EXPECT_EQ(sp.width, 29);
    EXPECT_EQ(sp.height, 19);
    // The sprite is addressed by column, then row, from its upper left corner: (40 + 3, 50 + 4).
    EXPECT_EQ(sp.at(3, 4), s.pixel(43, 54));
    s.blitSprite(100, 100, sp, PutAction::Xor);
    // Without this check, a blit that did nothing would pass the restore test below.
    EXPECT_NE(s.pixels(), before);
    s.blitSprite(100, 100, sp, PutAction::Xor);
    EXPECT_EQ(s.pixels(), before);
    SpriteImage back = s.captureSprite(68, 68, 40, 50);  // corners in any order
    EXPECT_EQ(back.pixels, sp.pixels);
}

TEST(ScreenGraphics, MaskThenImageDrawing) {
    Screen s;
    s.fillBox(0, 0, 319, 199, 77);
    // Pixel 0: transparent (mask 255, image 0). Pixel 1: opaque colour 44 (mask 44, image 44).
    SpriteImage mask{2, 1, {255, 44}}, image{2, 1, {0, 44}};
    // And with 255 followed by Or with 0 keeps the background. And with 44 leaves only bits that
    // 44 has, so Or with 44 always ends at 44: for 77, 77 & 44 is 12, and 12 | 44 is 44.
    for (int background : {77, 0, 255, 19}) {
        s.fillBox(0, 0, 1, 0, background);
        s.blitSprite(0, 0, mask, PutAction::And);
        s.blitSprite(0, 0, image, PutAction::Or);
        EXPECT_EQ(s.pixel(0, 0), background);
        EXPECT_EQ(s.pixel(1, 0), 44) << background;
    }
}

TEST(ScreenGraphics, SpritesOffTheScreenAreRefused) {
    Screen s;
    SpriteImage sp{4, 3, std::vector<uint8_t>(12, 1)};
    // The last position that fits: 316 + 4 - 1 = 319 and 197 + 3 - 1 = 199. The positions below
    // each miss by one pixel at one edge.
    EXPECT_NO_THROW(s.blitSprite(316, 197, sp, PutAction::Pset));
    const std::vector<uint8_t> before = s.pixels();
    for (auto [x, y] : {std::pair{317, 197}, {316, 198}, {-1, 0}, {0, -1}}) {
        EXPECT_THROW(s.blitSprite(x, y, sp, PutAction::Pset), ServiceError) << x << "," << y;
    }
    // A refused sprite must leave no partial drawing behind.
    EXPECT_EQ(s.pixels(), before);
    EXPECT_THROW(s.captureSprite(0, 0, 320, 10), ServiceError);
    EXPECT_THROW(s.captureSprite(-1, 0, 10, 10), ServiceError);
    try {
        s.captureSprite(0, 190, 10, 200);
        FAIL();
    } catch (const ServiceError& e) {
        EXPECT_EQ(e.subject(), "captureSprite");
        EXPECT_NE(e.problem().find("leaves the screen"), std::string::npos);
    }
}

TEST(ScreenGraphics, WorkCountsWhatWasDrawn) {
    Screen s;
    s.resetWork();
    s.fillBox(0, 0, 320, 14, 1);
    EXPECT_EQ(s.lastWork().pixelsWritten, 320 * 15);
    s.resetWork();
    SpriteImage sp = s.captureSprite(0, 0, 28, 18);
    EXPECT_EQ(s.lastWork().pixelsRead, 29 * 19);
    s.resetWork();
    s.blitSprite(10, 10, sp, PutAction::Or);
    // All 551 pixels count as written, though many keep their colour, such as those where Or puts
    // 1 on 1. Work measures effort, whereas the generation follows visible change.
    EXPECT_EQ(s.lastWork().pixelsWritten, 29 * 19);
    s.resetWork();
    s.printText("HELLO", PrintEnd::Stay);
    EXPECT_EQ(s.lastWork().cells, 5);
    EXPECT_EQ(s.lastWork().scrolls, 0);
}

// The backends show a new frame only when the generation moves: drawing what is already there (a
// prompt printed again, a marker repainted) must leave it alone, and every real change must move it.
TEST(ScreenGraphics, GenerationMovesOnlyWhenAPixelChanges) {
    const struct {
        const char* name;
        void (*draw)(Screen&);
    } cases[] = {
        {"pixel", [](Screen& s) { s.setPixel(5, 5, 44); }},
        {"line", [](Screen& s) { s.drawLine(0, 0, 100, 60, 3); }},
        {"box", [](Screen& s) { s.drawBox(10, 10, 50, 40, 9); }},
        {"filled box", [](Screen& s) { s.fillBox(10, 10, 50, 40, 9); }},
        {"circle", [](Screen& s) { s.drawCircle(160, 100, 30, 14); }},
        {"flood fill",
         [](Screen& s) {
             // The outline does not touch the filled interior, so running both steps again changes
             // nothing.
             s.drawBox(0, 0, 20, 20, 4);
             s.floodFill(10, 10, 7, 4);
         }},
        {"text",
         [](Screen& s) {
             // Setting the cursor first makes the second run print over the same cells, and from
             // row 2 the line end cannot scroll.
             s.locateText(2, 15);
             s.printText("Chose piece", PrintEnd::LineEnd);
         }},
        {"sprite put",
         [](Screen& s) {
             SpriteImage sprite{3, 2, {1, 2, 3, 4, 5, 6}};
             // Pset is repeatable; Xor would change the pixels again on the second run.
             s.blitSprite(40, 40, sprite, PutAction::Pset);
         }},
    };
    for (const auto& c : cases) {
        Screen screen;
        const uint64_t start = screen.generation();
        c.draw(screen);
        const uint64_t drawn = screen.generation();
        EXPECT_GT(drawn, start) << c.name;
        c.draw(screen);  // the same again: every pixel already has its colour
        EXPECT_EQ(screen.generation(), drawn) << c.name;
        // No case leaves colour 45 at this pixel, so the write is a real change after each of
        // them.
        screen.setPixel(5, 5, 45);
        EXPECT_GT(screen.generation(), drawn) << c.name << ": a real change after it";
    }
    Screen screen;
    screen.clearScreen();  // already black
    screen.locateText(25, 1);
    for (int i = 0; i < 30; ++i) screen.printText("", PrintEnd::LineEnd);  // scrolls only black
    // Moving black rows over black rows changes no pixel, so the generation must equal that of a
    // new Screen.
    EXPECT_EQ(screen.generation(), Screen().generation());
    const SpriteImage sprite{2, 1, {7, 7}};
    uint64_t g = screen.generation();
    for (int i = 0; i < 2; ++i) {  // Xor changes the pixels every time
        screen.blitSprite(0, 0, sprite, PutAction::Xor);
        // The second Xor brings back the black picture, yet the generation still rises: it marks
        // changes, not a picture's content.
        EXPECT_GT(screen.generation(), g);
        g = screen.generation();
    }
}

}  // namespace
