#pragma once
#include "core/game_state.h"

namespace rf {

void mainMenu(Game& g);
void drawMenuFrame(Game& g);  // the grey band around the screen, shared with the colour change

}  // namespace rf
