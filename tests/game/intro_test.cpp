// The intro drawing, "PRESENTS..." and the greying logo.
#include <gtest/gtest.h>

#include <set>

#include "game_fixture.h"
#include "menus/intro.h"
#include "scratch_folder.h"
#include "screen_text.h"

using namespace rftest;

namespace {

TEST(PlayIntro, RunsSixToFifteenSecondsAndFlickersPresentsThroughColours1To15) {
    TestGame rig(TestGame::Bare);
    std::vector<int> presentsColours;
    rig.backend.onAdvance = [&](double, const svc::Screen& s) {
        if (s.mode() == svc::ScreenMode::HighRes16 && inkAt(s, 21, 35) != 0 && textAt(s, 21, 35, 11) == "PRESENTS...")
            presentsColours.push_back(inkAt(s, 21, 35));
    };
    rf::playIntro(rig.g);
    const double seconds = rig.svc.emulatedSeconds();
    EXPECT_GE(seconds, 6);
    EXPECT_LE(seconds, 15);
    EXPECT_GT(rig.g.state.speedFactor, 100);
    EXPECT_EQ(rig.screen().mode(), svc::ScreenMode::LowRes256);
    EXPECT_EQ(rig.backend.polls(), 0);  // the intro does not read the keyboard

    // Seen at the moments the screen is presented, the word changes colour from one to the next.
    ASSERT_GE(presentsColours.size(), 10u);
    std::set<int> distinct(presentsColours.begin(), presentsColours.end());
    for (int c : distinct) {
        EXPECT_GE(c, 1);
        EXPECT_LE(c, 15);
    }
    EXPECT_GE(distinct.size(), 8u);
    int repeats = 0;
    for (size_t i = 1; i < presentsColours.size(); ++i) repeats += presentsColours[i] == presentsColours[i - 1];
    EXPECT_LT(repeats * 4, static_cast<int>(presentsColours.size()));
}

TEST(PlayIntro, DrawsTheSpiralTheWaveAndTheArcs) {
    TestGame rig(TestGame::Bare);
    std::vector<uint8_t> lastHighRes;  // the drawing as it stands
    // Taken once, when "PRESENTS..." first shows: every figure is drawn by then.
    rig.backend.onAdvance = [&](double, const svc::Screen& s) {
        if (lastHighRes.empty() && s.mode() == svc::ScreenMode::HighRes16 && inkAt(s, 21, 35) != 0)
            lastHighRes = s.pixels();
    };
    rf::playIntro(rig.g);
    ASSERT_EQ(lastHighRes.size(), 640u * 350u);
    std::array<int, 16> count{};
    for (uint8_t p : lastHighRes) ++count[p & 15];
    EXPECT_GT(count[9], 200);   // the spiral in light blue
    EXPECT_GT(count[14], 100);  // the wave in yellow
    EXPECT_GT(count[4], 300);   // the ellipse and arcs in red
    // The wave: for t = 1 its line starts at (212, 85 cos(20.05) + 134).
    const int y = static_cast<int>(std::lround(85 * std::cos(1 / 20.0 + 20) + 134));
    bool yellowNear = false;
    for (int dy = -1; dy <= 1; ++dy) yellowNear |= lastHighRes[(y + dy) * 640 + 212] == 14;
    EXPECT_TRUE(yellowNear);
}

// A logo with three lit pixels: bottom-left corner, one in the middle, top-right corner.
void writeThreePixelLogo() {
    std::vector<int> v(156 * 81, 0);
    auto at = [&](int x, int y) -> int& { return v[(x - 80) * 81 + (y - 80)]; };
    at(80, 160) = 40;
    at(100, 120) = 50;
    at(235, 80) = 60;
    writeNumbers("logo.fac", v);
}

int litInLogoArea(const svc::Screen& s) {
    int lit = 0;
    for (int x = 80; x <= 235; ++x)
        for (int y = 80; y <= 160; ++y) lit += s.pixel(x, y) != 0;
    return lit;
}

bool grey(int c) { return c >= 23 && c <= 27; }

TEST(ShowLogo, WithoutAKeyEveryLogoPixelTurnsGreyBottomRowFirstThenItWaits) {
    ScratchFolder dir(ScratchFolder::Enter);
    writeThreePixelLogo();
    TestGame rig(TestGame::Bare);
    rig.svc.setPixel(100, 10, 99);  // above the logo, in the path of a spark
    // Each lit pixel of row i takes i spark steps with a poll each: 160 + 120 + 80.
    rig.backend.keys.assign(360, "");
    rig.backend.keys.push_back("k");
    std::vector<int> order;  // which pixels are grey, seen at the last step of each spark
    rig.backend.onPoll = [&](const svc::Screen& s, const std::string&) {
        if (rig.backend.polls() == 160)
            order = {grey(s.pixel(80, 160)), grey(s.pixel(100, 120)), grey(s.pixel(235, 80))};
    };
    rf::showLogo(rig.g);
    EXPECT_EQ(rig.backend.polls(), 361);
    EXPECT_EQ(order, (std::vector<int>{1, 0, 0}));
    const svc::Screen& s = rig.screen();
    EXPECT_TRUE(grey(s.pixel(80, 160)));
    EXPECT_TRUE(grey(s.pixel(100, 120)));
    EXPECT_TRUE(grey(s.pixel(235, 80)));
    EXPECT_EQ(litInLogoArea(s), 3);  // colour 0 stays 0
    EXPECT_EQ(s.pixel(100, 10), 99);
    EXPECT_EQ(s.pixel(100, 1), 0);
}

TEST(ShowLogo, AKeyEndsTheGreyingAtOnceAndLeavesItPartlyGrey) {
    ScratchFolder dir(ScratchFolder::Enter);
    writeThreePixelLogo();
    TestGame rig(TestGame::Bare);
    rig.backend.keys.assign(160, "");
    rig.backend.keys.push_back("k");  // at the first spark step of the second pixel
    rf::showLogo(rig.g);
    EXPECT_EQ(rig.backend.polls(), 161);  // no further key asked for
    const svc::Screen& s = rig.screen();
    EXPECT_TRUE(grey(s.pixel(80, 160)));
    EXPECT_EQ(s.pixel(100, 120), 50);
    EXPECT_EQ(s.pixel(235, 80), 60);
    EXPECT_EQ(s.pixel(100, 1), 0);  // the spark's first step was painted back
}

TEST(ShowLogo, AnAllZeroLogoLeavesAnEmptyScreenThatWaitsForAKey) {
    ScratchFolder dir(ScratchFolder::Enter);
    writeLogo(0);
    TestGame rig(TestGame::Bare);
    rig.backend.keys = {"", "", svc::keys::kDown};
    rf::showLogo(rig.g);
    EXPECT_EQ(rig.backend.polls(), 3);
    int lit = 0;
    for (uint8_t p : rig.screen().pixels()) lit += p != 0;
    EXPECT_EQ(lit, 0);
}

TEST(ShowLogo, AMissingOrShortLogoEndsTheStartWithAMessage) {
    for (int count : {-1, 12000}) {
        ScratchFolder dir(ScratchFolder::Enter);
        if (count >= 0) writeNumbers("logo.fac", std::vector<int>(count, 7));
        TestGame rig(TestGame::Bare);
        try {
            rf::showLogo(rig.g);
            ADD_FAILURE() << "no failure";
        } catch (const svc::FatalError& e) {
            const std::string want = count < 0 ? "logo.fac: missing" : "logo.fac: only 12000 of 12636 numbers";
            EXPECT_EQ(std::string(e.what()).rfind(want, 0), 0u) << e.what();
        }
        EXPECT_FALSE(rig.svc.files().isOpen(1));
    }
}

}  // namespace
