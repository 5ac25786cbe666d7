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

TEST(Scanlines, TheLastRowOfEachScreenRowIsDarkenedByAQuarter) {
    // Two screen rows shown 5 rows high (rows 0-2 and 3-4 of 5) and 3 rows high (too few for lines).
    const uint32_t white = 0xFFFFFFFF, darkened = 0xFFC0C0C0;
    const struct {
        int rows;
        std::vector<uint32_t> expected;
    } cases[] = {
        {5, {white, white, darkened, white, darkened}},
        {3, {white, white, white}},
    };
    for (const auto& c : cases) {
        std::vector<uint32_t> pixels(static_cast<size_t>(c.rows) * 2, white);  // 1 pixel and 1 spare a row
        svc::addScanlines(pixels.data(), 1, c.rows, 8, 2);
        for (int y = 0; y < c.rows; ++y) {
            EXPECT_EQ(pixels[static_cast<size_t>(y) * 2], c.expected[static_cast<size_t>(y)]) << c.rows << " row " << y;
            EXPECT_EQ(pixels[static_cast<size_t>(y) * 2 + 1], white) << "past the row's width";
        }
    }
}

}  // namespace
