/*
 * Checks the arithmetic that places a low-resolution picture in a window, with plain numbers and
 * no window opened. The three tests follow the order of the work: choose whole-number factors,
 * turn them (or a smooth stretch) into a centred rectangle, then pick and darken the scanline rows
 * inside it. Each runs a table of cases, so a new case is one more row.
 */
#include "services/window/picture_fit.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using svc::Aspect;
using svc::Factors;
using svc::integerFactors;

TEST(IntegerScale, TheLargestWholeFactorsNearestFourByThree) {
    const struct {
        int outWidth, outHeight, width, height;
        Aspect aspect;
        // Across first, then down: {5, 6} turns 320 x 200 into 1600 x 1200. When either direction
        // lacks room for one whole step, both are 0, as with 319 columns for 320 although six
        // steps fit down.
        Factors expected;
        const char* what;
    } cases[] = {
        {1600, 1200, 320, 200, Aspect::FourByThree, {5, 6}, "exactly 4:3"},
        {1280, 1000, 320, 200, Aspect::FourByThree, {4, 5}, "4:3 does not fit: the nearest"},
        {1280, 1200, 320, 200, Aspect::FourByThree, {4, 5}, "a taller 4 x 6 covers no more and is further off"},
        {1599, 1199, 320, 200, Aspect::FourByThree, {4, 5}, "a pixel short of 5 x 6"},
        {3200, 2400, 320, 200, Aspect::FourByThree, {10, 12}, "twice 5 x 6"},
        {960, 720, 640, 350, Aspect::FourByThree, {1, 2}, "the high-resolution mode"},
        {1600, 1200, 320, 200, Aspect::Square, {5, 5}, "square pixels: one factor"},
        {319, 1200, 320, 200, Aspect::FourByThree, {0, 0}, "not even 1 x 1"},
        {0, 0, 320, 200, Aspect::Square, {0, 0}, "no window"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(integerFactors(c.outWidth, c.outHeight, c.width, c.height, c.aspect), c.expected) << c.what;
}

TEST(IntegerScale, ThePictureIsCentredAndSmoothWhenNoFactorFits) {
    using svc::DisplayFit;
    using svc::PictureRect;
    using svc::Scaling;
    const struct {
        int outWidth, outHeight;
        DisplayFit fit;
        // Left, top, width, height. Integer 4:3 takes 4 x 5, so 1280 x 1000 leaves 20 columns and
        // 100 rows, halved to 10 and 50. Smooth 4:3 gives 1300 * 3 / 4 = 975 rows, and the odd 125
        // left over halves down to 62.
        PictureRect expected;
    } cases[] = {
        {1300, 1100, {Scaling::Integer, Aspect::FourByThree}, {10, 50, 1280, 1000}},
        {1300, 1100, {Scaling::Integer, Aspect::Square}, {10, 150, 1280, 800}},
        {1300, 1100, {Scaling::Smooth, Aspect::FourByThree}, {0, 62, 1300, 975}},
        {1300, 1100, {Scaling::Smooth, Aspect::Square}, {0, 144, 1300, 812}},
        {300, 240, {Scaling::Integer, Aspect::FourByThree}, {0, 7, 300, 225}},  // smaller than 1 x 1
    };
    for (const auto& c : cases)
        EXPECT_EQ(svc::fitPicture(c.outWidth, c.outHeight, 320, 200, c.fit), c.expected)
            << c.outWidth << " x " << c.outHeight;
}

TEST(Scanlines, TheLastOutputRowOfEachScreenRowFromTwiceTheHeight) {
    const struct {
        int rows, pictureHeight;
        std::vector<int> scanlines;
    } cases[] = {
        {5, 2, {2, 4}},          // rows 0-2 and 3-4
        {6, 2, {2, 5}},          // 3 x exactly
        {4, 2, {1, 3}},          // twice exactly
        {400, 200, {1, 3, 5}},   // --scale 2 --crt: a window exactly twice the picture's height
        {3, 2, {}},              // less than twice: none
        {720, 200, {3, 7, 10}},  // the first three of 960 x 720: rows of 4, 4 and 3
    };
    for (const auto& c : cases) {
        std::vector<int> got;
        // Stopping at three keeps the tall cases short; the cases with fewer scanlines run through
        // every row, so an extra one would show.
        for (int y = 0; y < c.rows && got.size() < 3; ++y)
            if (svc::isScanline(y, c.rows, c.pictureHeight)) got.push_back(y);
        EXPECT_EQ(got, c.scanlines) << c.rows << " rows for " << c.pictureHeight;
    }
    // A quarter is taken off in whole numbers: 255 - 63 = 192, while 3 / 4 is 0 and leaves 3 as it
    // was.
    EXPECT_EQ(svc::scanlineShade(255), 192);
    EXPECT_EQ(svc::scanlineShade(3), 3);
}

}  // namespace
