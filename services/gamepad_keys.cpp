/*
 * Turns sets of held buttons into typed key strings. A stick position becomes the same direction
 * bits as the d-pad, so both can share one set when PadKeys::update compares it with the previous
 * one.
 */
#include "services/gamepad_keys.h"

#include "services/types.h"

namespace svc {

namespace {

constexpr double kStickThreshold = 0.5;

}  // namespace

std::string padButtonKey(PadButton button) {
    switch (button) {
        case PadButton::Up: return keys::kUp;
        case PadButton::Down: return keys::kDown;
        case PadButton::Left: return keys::kLeft;
        case PadButton::Right: return keys::kRight;
        case PadButton::A: return keys::kEnter;
        case PadButton::B: return keys::kEsc;
        case PadButton::Start: return "1";
    }
    return "";
}

PadButtons stickButtons(double x, double y) {
    PadButtons held = 0;
    // The axes are tested separately, so a diagonal such as (0.7, -0.7) holds both Right and Up.
    if (x <= -kStickThreshold) held |= padBit(PadButton::Left);
    if (x >= kStickThreshold) held |= padBit(PadButton::Right);
    if (y <= -kStickThreshold) held |= padBit(PadButton::Up);
    if (y >= kStickThreshold) held |= padBit(PadButton::Down);
    return held;
}

std::vector<std::string> PadKeys::update(PadButtons down) {
    std::vector<std::string> keys;
    // With last_ 0b01 (Up) and down 0b11 (Up and Down) this leaves 0b10, so only Down is typed.
    const PadButtons pressed = down & ~last_;
    for (int b = 0; b < kPadButtonCount; ++b)
        if (pressed & (PadButtons{1} << b)) keys.push_back(padButtonKey(static_cast<PadButton>(b)));
    last_ = down;
    return keys;
}

}  // namespace svc
