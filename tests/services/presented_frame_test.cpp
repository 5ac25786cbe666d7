// What a live display shows: a frame that looks like the one shown is not drawn again.
#include <gtest/gtest.h>

#include "services/presented_frame.h"

namespace {

using namespace svc;

TEST(PresentedFrame, OnlyAChangedPictureDiffers) {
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
        EXPECT_EQ(frame.count(), 2u);
        EXPECT_EQ(frame.pixels(), screen.pixels());
    }
}

}  // namespace
