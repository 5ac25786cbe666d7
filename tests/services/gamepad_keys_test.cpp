// Game controller buttons and sticks -> the period keys, as both live backends type them.
#include <gtest/gtest.h>

#include "services/gamepad_keys.h"
#include "services/types.h"

namespace {

using svc::padBit;
using svc::PadButton;

TEST(GamepadKeys, EachButtonTypesItsKey) {
    const struct {
        PadButton button;
        std::string key;
    } cases[] = {
        {PadButton::Up, svc::keys::kUp},
        {PadButton::Down, svc::keys::kDown},
        {PadButton::Left, svc::keys::kLeft},
        {PadButton::Right, svc::keys::kRight},
        {PadButton::A, svc::keys::kEnter},
        {PadButton::B, svc::keys::kEsc},
        {PadButton::Start, "1"},
    };
    for (const auto& c : cases) {
        // A new PadKeys has nothing held, so the single bit passed to update counts as a fresh
        // press and must yield exactly one key.
        svc::PadKeys pad;
        EXPECT_EQ(pad.update(padBit(c.button)), std::vector<std::string>{c.key}) << static_cast<int>(c.button);
    }
}

// PadKeys remembers the buttons of the previous update and types only the bits that were not set
// then. With A still held, adding Up gives just the Up key.
TEST(GamepadKeys, AKeyWhenAButtonGoesDownNotWhileHeld) {
    svc::PadKeys pad;
    const svc::PadButtons a = padBit(PadButton::A), up = padBit(PadButton::Up);
    EXPECT_EQ(pad.update(a), std::vector<std::string>{svc::keys::kEnter});
    EXPECT_TRUE(pad.update(a).empty());  // held
    EXPECT_EQ(pad.update(a | up), std::vector<std::string>{svc::keys::kUp});
    EXPECT_TRUE(pad.update(0).empty());  // released
    // Both buttons are new again after the release. A mask carries no order, so update fixes it:
    // the direction comes before Enter.
    EXPECT_EQ(pad.update(a | up), (std::vector<std::string>{svc::keys::kUp, svc::keys::kEnter}));
}

// The limit itself counts: -0.5 holds Left, while -0.49 holds nothing. Positive y means Down, and
// a diagonal such as (0.7, 0.7) holds two directions at once.
TEST(GamepadKeys, StickPastHalfItsTravelHoldsADirection) {
    const struct {
        double x, y;
        svc::PadButtons held;
    } cases[] = {
        {0, 0, 0},
        {0.3, -0.49, 0},  // drift
        {-0.5, 0, padBit(PadButton::Left)},
        {1, 0, padBit(PadButton::Right)},
        {0, -0.9, padBit(PadButton::Up)},
        {0.7, 0.7, padBit(PadButton::Right) | padBit(PadButton::Down)},
    };
    for (const auto& c : cases) EXPECT_EQ(svc::stickButtons(c.x, c.y), c.held) << c.x << "," << c.y;
}

}  // namespace
