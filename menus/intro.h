/*
 * The opening animation, then the logo, drawn in the screen mode playIntro leaves set.
 */
#pragma once
#include "core/game_state.h"

namespace rf {

void playIntro(Game& g);
void showLogo(Game& g);

}  // namespace rf
