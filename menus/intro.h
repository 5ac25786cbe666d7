#pragma once
#include "core/game_state.h"

namespace rf {

void playIntro(Game& g);
void showLogo(Game& g);
// A quick start's intro: the logo for a moment (while the delay unit is measured, then a second
// or until a key), read at no cost to the clock and without its greying; the keys typed
// meanwhile go unread.
void showLogoBriefly(Game& g);

}  // namespace rf
