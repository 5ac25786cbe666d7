// What a live display shows: a frame that looks like the one shown is not drawn again.
#include <gtest/gtest.h>

#include "services/presented_frame.h"

namespace {

using namespace svc;

// Each case runs one sequence: show a blank screen, draw, then ask whether the picture differs.
// The draw steps capture nothing, so the table can hold them as plain function pointers, and the
// sprite is passed in instead.
TEST(PresentedFrame, OnlyAChangedPictureDiffers) {
    // The one-pixel sprite has a colour other than 0, so the first Xor put really changes the
    // screen and only the second takes it back.
    const SpriteImage dot = [] {
        Screen s;
        s.setPixel(0, 0, 9);
        return s.captureSprite(0, 0, 1, 1);
    }();
    const struct {
        const char* name;
        void (*draw)(Screen&, const SpriteImage&);
        bool differs;
    } cases[] = {
        {"nothing drawn", [](Screen&, const SpriteImage&) {}, false},
        {"a pixel in the colour it has", [](Screen& s, const SpriteImage&) { s.setPixel(5, 5, 0); }, false},
        {"a sprite put twice with Xor",
         [](Screen& s, const SpriteImage& d) {
             s.blitSprite(10, 10, d, PutAction::Xor);
             s.blitSprite(10, 10, d, PutAction::Xor);
         },
         false},
        {"a pixel changed", [](Screen& s, const SpriteImage&) { s.setPixel(5, 5, 3); }, true},
        {"another mode", [](Screen& s, const SpriteImage&) { s.setScreenMode(ScreenMode::HighRes16); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Screen screen;
        PresentedFrame frame;
        EXPECT_TRUE(frame.differs(screen));  // nothing shown yet
        frame.shown(screen);
        c.draw(screen, dot);
        EXPECT_EQ(frame.differs(screen), c.differs);
        EXPECT_EQ(frame.differs(screen), c.differs);  // asking again gives the same answer
        frame.shown(screen);
        EXPECT_FALSE(frame.differs(screen));
        // The count goes up with each call of shown(), also in the cases where the picture had not
        // changed.
        EXPECT_EQ(frame.count(), 2u);
        EXPECT_EQ(frame.pixels(), screen.pixels());
    }
}

// An area is x, y, width, height. Changes at (1,1) and (3,3) span columns 1 to 3 and rows 1 to 3,
// which gives {1, 1, 3, 3}.
TEST(PresentedFrame, ChangedAreaHoldsEveryChangedPixelAndNoMore) {
    constexpr int kWidth = 5, kHeight = 4;
    const std::vector<uint8_t> before(kWidth * kHeight, 1);
    const struct {
        const char* name;
        std::vector<std::pair<int, int>> changed;  // (x, y)
        FrameArea area;
    } cases[] = {
        {"nothing", {}, {}},
        {"the first pixel", {{0, 0}}, {0, 0, 1, 1}},
        {"the last pixel", {{4, 3}}, {4, 3, 1, 1}},
        {"two corners across", {{4, 0}, {0, 3}}, {0, 0, 5, 4}},
        {"a middle row's ends", {{0, 2}, {4, 2}}, {0, 2, 5, 1}},
        {"a column", {{3, 1}, {3, 2}}, {3, 1, 1, 2}},
        {"left in one row, right in another", {{1, 1}, {3, 3}}, {1, 1, 3, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> after = before;
        for (const auto& [x, y] : c.changed) after[y * kWidth + x] = 7;
        EXPECT_EQ(changedArea(before, after, kWidth), c.area);
    }
    // Rows longer than the comparison's eight-byte steps: a change anywhere along one is found.
    constexpr int kWide = 21;
    const std::vector<uint8_t> wide(kWide * 3, 1);
    for (int x = 0; x < kWide; ++x) {
        std::vector<uint8_t> after = wide;
        // The change is in the middle of three rows, so y must come out as 1. A width of 21 is two
        // steps of eight and five bytes over, so x from 16 to 20 tests the remainder.
        after[kWide + x] = 7;
        EXPECT_EQ(changedArea(wide, after, kWide), (FrameArea{x, 1, 1, 1})) << "x " << x;
    }
    // A frame of another size is changed all over.
    EXPECT_EQ(changedArea(std::vector<uint8_t>(10, 1), before, kWidth), (FrameArea{0, 0, kWidth, kHeight}));
}

}  // namespace
