#pragma once
// The program rumblefort: start-up, then the menu and the turns for ever.
#include "core/game_state.h"

namespace rf {

// Never returns: the program ends by endProgram (menu "5", "Q" in a turn), a fatal failure, or
// the end of the window or the key script.
[[noreturn]] void startUp(Game& g);

}  // namespace rf
