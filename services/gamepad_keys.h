#pragma once
// Game controllers -> the period key strings, for every live backend (the window's SDL game
// controllers, the page's Gamepad API): the d-pad and the left stick are the arrows, A is Enter,
// B is Esc and Start is "1" (play, at the main menu). A backend reports which of these buttons
// are down; a key is typed when a button goes down, not while it is held.
#include <cstdint>
#include <string>
#include <vector>

namespace svc {

enum class PadButton : uint8_t { Up, Down, Left, Right, A, B, Start };
inline constexpr int kPadButtonCount = 7;

// The set of buttons down, one bit per PadButton.
using PadButtons = uint32_t;
constexpr PadButtons padBit(PadButton b) { return PadButtons{1} << static_cast<int>(b); }

// The key string a button types.
std::string padButtonKey(PadButton button);

// A stick's position (-1..1 on each axis, y down) as the direction buttons it holds: an axis
// counts past half its travel, so a stick at rest or drifting a little holds none.
PadButtons stickButtons(double x, double y);

// The keys of the buttons that went down since the last update, per controller.
class PadKeys {
public:
    std::vector<std::string> update(PadButtons down);

private:
    PadButtons last_ = 0;
};

}  // namespace svc
