#include "menus/colour_change.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/board.h"
#include "game_fixture.h"
#include "scratch_folder.h"
#include "screen_text.h"

namespace {

using rftest::textAt;
int cellColour(const svc::Screen& s, int row, int column) { return rftest::inkAt(s, row, column); }

// The colour change with the keys bound to letters, so the arrows and Enter are unbound here.
struct ColourRun : rftest::TestGame {
    std::vector<svc::Screen> atPolls;  // the screen as it stood at each poll

    explicit ColourRun(std::deque<std::string> keys) : TestGame(Bare) {
        auto& s = g.state;
        s.player1Color = 113;
        s.player2Color = 26;
        s.cursorColor = 44;
        s.keyBindings = {"w", "s", "a", "d", "e"};
        // Pieces that cover nothing, so the preview shows the bare squares.
        for (int side = 1; side <= 2; ++side)
            for (int kind = rf::Pawn; kind <= rf::King; ++kind)
                s.pieceSprites[side][kind] = {{29, 19, std::vector<uint8_t>(29 * 19, 0)},
                                              {29, 19, std::vector<uint8_t>(29 * 19, 255)}};
        rf::buildCursorSprite(g);
        backend.keys = std::move(keys);
        backend.onPoll = [this](const svc::Screen& screen, const std::string&) { atPolls.push_back(screen); };
    }
    void run() { rf::changeColors(g); }
};

// Whether the 7 x 7 place of a marker is blank.
bool emptyAt(const svc::Screen& s, int x, int y) {
    for (int dy = 0; dy < 7; ++dy)
        for (int dx = 0; dx < 7; ++dx)
            if (s.pixel(x + dx, y + dy) != 0) return false;
    return true;
}

void expectInstructionsIn(const svc::Screen& s, int colour) {
    EXPECT_EQ(textAt(s, 5, 8, 25), "UP, DOWN to switch colors");
    EXPECT_EQ(textAt(s, 6, 7, 28), "LEFT, RIGHT to change colors");
    EXPECT_EQ(textAt(s, 7, 13, 13), "Enter to exit");
    for (int row : {5, 6, 7}) EXPECT_EQ(cellColour(s, row, 13), colour) << "row " << row;
}

TEST(ColourChange, MarkerFollowsUpAndDownOnly) {
    // open, down, down again, up, up again, enter, the preview's key
    ColourRun r({"s", "s", "w", "w", "e", "x"});
    r.run();
    ASSERT_EQ(r.atPolls.size(), 6u);
    const svc::SpriteImage& marker = r.g.state.cursorSprite;  // rebuilt on leaving: compare by shape
    auto sideShown = [&](const svc::Screen& s) {
        const bool one = !emptyAt(s, 120, 80), two = !emptyAt(s, 120, 105);
        EXPECT_NE(one, two) << "exactly one place shows the marker";
        return one ? 1 : 2;
    };
    const std::vector<int> expectedSide{1, 2, 2, 1, 1};
    for (size_t i = 0; i < expectedSide.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "poll " << i + 1);
        const svc::Screen& s = r.atPolls[i];
        EXPECT_EQ(sideShown(s), expectedSide[i]);
        expectInstructionsIn(s, expectedSide[i]);
        EXPECT_EQ(textAt(s, 11, 18, 7), "Color 1");
        EXPECT_EQ(cellColour(s, 11, 18), 113);
        EXPECT_EQ(textAt(s, 14, 18, 7), "Color 2");
        EXPECT_EQ(cellColour(s, 14, 18), 26);
        EXPECT_EQ(s.pixel(20, 20), 20);  // the menu's frame, outermost outline
        EXPECT_EQ(s.pixel(30, 100), 30);
    }
    EXPECT_EQ(marker.width, 7);
    // At the opening the marker was the sprite as built before the screen, in colour 44.
    for (int dy = 0; dy < 7; ++dy)
        for (int dx = 0; dx < 7; ++dx) {
            const int p = r.atPolls[0].pixel(120 + dx, 80 + dy);
            EXPECT_TRUE(p == 0 || p == 44);
        }
    EXPECT_EQ(r.g.state.player1Color, 113);
    EXPECT_EQ(r.g.state.player2Color, 26);
}

TEST(ColourChange, ColoursStayWithinOneTo255) {
    struct Case {
        int side;
        float start;
        std::string key;
        int presses;
        float expected;
    };
    const std::vector<Case> cases{
        {1, 3, "a", 5, 1},       {1, 253, "d", 5, 255},   {2, 3, "a", 5, 1},   {2, 253, "d", 5, 255},
        {1, 113, "d", 142, 255}, {1, 113, "d", 160, 255}, {2, 26, "a", 1, 25}, {1, 1, "d", 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "side " << c.side << " from " << c.start << " " << c.key << " x"
                                        << c.presses);
        std::deque<std::string> keys;
        if (c.side == 2) keys.push_back("s");
        keys.insert(keys.end(), c.presses, c.key);
        keys.push_back("e");
        keys.push_back("x");
        ColourRun r(keys);
        float& changed = c.side == 1 ? r.g.state.player1Color : r.g.state.player2Color;
        const float other = c.side == 1 ? r.g.state.player2Color : r.g.state.player1Color;
        changed = c.start;
        r.run();
        EXPECT_EQ(changed, c.expected);
        EXPECT_EQ(c.side == 1 ? r.g.state.player2Color : r.g.state.player1Color, other);
        // The labels show the colours reached.
        const svc::Screen& last = r.atPolls.at(r.atPolls.size() - 2);  // the poll that read "e"
        EXPECT_EQ(cellColour(last, c.side == 1 ? 11 : 14, 18), static_cast<int>(c.expected));
    }
}

TEST(ColourChange, SideColoursMayBeSetEqual) {
    ColourRun r({"a", "e", "x"});
    r.g.state.player1Color = 27;
    r.run();
    EXPECT_EQ(r.g.state.player1Color, 26);
    EXPECT_EQ(r.g.state.player2Color, 26);
    EXPECT_NE(r.g.state.cursorColor, 26);
}

TEST(ColourChange, CursorColourIsNeverASideColour) {
    // The generator is seeded so that the first rolls hit the side colours and must be rolled again.
    for (int seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        ColourRun r({"e", "x"});
        auto roll = [&] { return static_cast<float>(std::floor(double(r.svc.randomUnit()) * 250) + 1); };
        r.svc.seedRandom(seed);
        const float first = roll(), second = roll();
        auto& s = r.g.state;
        switch (seed % 3) {
            case 0:
                s.player1Color = first;
                s.player2Color = second;
                break;
            case 1:
                s.player1Color = 251 + seed % 5;
                s.player2Color = first;
                break;  // one above the roll's range
            default:
                s.player1Color = first;
                s.player2Color = first;
                break;
        }
        r.svc.seedRandom(seed);
        r.run();
        EXPECT_GE(s.cursorColor, 1);
        EXPECT_LE(s.cursorColor, 250);
        EXPECT_EQ(s.cursorColor, static_cast<int>(s.cursorColor));
        EXPECT_NE(s.cursorColor, s.player1Color);
        EXPECT_NE(s.cursorColor, s.player2Color);
    }
}

TEST(ColourChange, UnboundKeysOnlyRedrawTheLabels) {
    // Letters, Escape, the arrows and Enter: none of them is bound here.
    ColourRun r({"x", svc::keys::kEsc, svc::keys::kUp, svc::keys::kLeft, "\r", "e", "x"});
    // Each poll wipes the labels first; only their redrawing can bring them back.
    r.backend.onPoll = [&](const svc::Screen& screen, const std::string&) {
        r.atPolls.push_back(screen);
        r.svc.screen().fillBox(136, 80, 191, 87, 0);
        r.svc.screen().fillBox(136, 104, 191, 111, 0);
    };
    r.run();
    ASSERT_EQ(r.atPolls.size(), 7u);
    const svc::Screen& first = r.atPolls[0];
    for (size_t i = 1; i <= 5; ++i) {
        SCOPED_TRACE(testing::Message() << "poll " << i + 1);
        const svc::Screen& s = r.atPolls[i];
        EXPECT_EQ(textAt(s, 11, 18, 7), "Color 1");
        EXPECT_EQ(textAt(s, 14, 18, 7), "Color 2");
        // Apart from the stack figure on row 2 nothing else changed.
        for (int y = 16; y < s.height(); ++y)
            for (int x = 0; x < s.width(); ++x) ASSERT_EQ(s.pixel(x, y), first.pixel(x, y)) << x << "," << y;
    }
    EXPECT_EQ(r.g.state.player1Color, 113);
    EXPECT_EQ(r.g.state.player2Color, 26);
}

TEST(ColourChange, LeavingRebuildsTheMarkerAndPreviewsTheBoard) {
    ColourRun r({"d", "s", "a", "e", "", "", "3", "9"});
    r.run();
    auto& s = r.g.state;
    EXPECT_EQ(s.player1Color, 114);
    EXPECT_EQ(s.player2Color, 25);
    // The preview waited through the empty polls and took the "3" only.
    ASSERT_EQ(r.backend.keys.size(), 1u);
    EXPECT_EQ(r.backend.keys.front(), "9");
    ASSERT_EQ(r.atPolls.size(), 7u);
    for (size_t i = 4; i < 7; ++i) {
        const svc::Screen& preview = r.atPolls[i];
        EXPECT_EQ(preview.pixel(31 + 2, 21 + 10), 25);   // square (1,1)
        EXPECT_EQ(preview.pixel(62 + 2, 21 + 10), 114);  // square (1,2)
        EXPECT_EQ(preview.pixel(279, 189), 25);          // square (8,8)
        EXPECT_EQ(preview.pixel(140, 82), 114);          // square (3,4), where "Color 1" stood
        EXPECT_EQ(preview.pixel(20, 20), 0);             // the frame is gone
    }
    int marked = 0;
    for (uint8_t p : s.cursorSprite.pixels) {
        if (p == 0) continue;
        EXPECT_EQ(p, s.cursorColor);
        ++marked;
    }
    EXPECT_GT(marked, 10);
    EXPECT_EQ(s.currentColor, 114);
}

// Calls `f` with 64 KiB more of the stack in use.
template <class F>
__attribute__((noinline)) void withStackInUse(F&& f) {
    volatile char block[64 * 1024];
    block[0] = 1;
    block[sizeof block - 1] = 1;
    f();
    block[0] = block[sizeof block - 1];
}

TEST(ColourChange, ShowsTheStackThatIsLeft) {
    ColourRun r({"e", "x", "e", "x", "e", "x"});
    auto figureShown = [&r] {
        r.atPolls.clear();
        r.run();
        return std::stol(textAt(r.atPolls.at(0), 2, 1, 12));
    };
    const long first = figureShown();
    EXPECT_EQ(figureShown(), first);  // the same depth, the same figure
    long deeper = 0;
    withStackInUse([&] { deeper = figureShown(); });
    EXPECT_GT(first, 0);
    EXPECT_LE(deeper, first - 64 * 1024);
    EXPECT_EQ(cellColour(r.atPolls.at(0), 2, 2), 1);
}

}  // namespace
