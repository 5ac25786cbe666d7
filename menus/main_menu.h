#pragma once
#include "core/game_state.h"

namespace rf {

// What the player chose to leave the main menu for; its other choices return to it.
enum class MenuChoice { PlayGame, Quit };

[[nodiscard]] MenuChoice mainMenu(Game& g);
void drawMenuFrame(Game& g);  // the grey band around the screen, shared with the colour change

}  // namespace rf
