#pragma once
// What a quick start (--quick) takes from the player's options file and gives back to it: the
// keys and colours kept there, and the way to keep new keys. Without it (Game::quick null) every
// start is the period one: the intro, the long logo and the five keys asked.
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "core/game_state.h"

namespace rf {

struct QuickStart {
    std::optional<KeyBindings> keptKeys;              // "keys" of the options file, as a poll returns them
    std::optional<std::array<float, 2>> keptColours;  // "colours": side 1, side 2
    // Keeps `keys` in the options file; "" when kept, else why not (a short line for the screen).
    std::function<std::string(const KeyBindings& keys)> keepKeys;
};

}  // namespace rf
