#pragma once
// The program rumblefort: start-up, then the menu and the turns for ever.
#include "core/game_state.h"

namespace rf {

// The start a game and a watched game file share: the kill scenes handed down, the screen mode,
// the random seed, the start colours, the piece pictures.
void startMachine(Game& g);

// Never returns: the program ends by endProgram (menu "5", "Q" in a turn), a fatal failure, or
// the end of the window or the key script.
[[noreturn]] void startUp(Game& g);

// The main menu, then what was chosen there: a new game and its first turn, or the program's end.
void startFromMenu(Game& g);

}  // namespace rf
