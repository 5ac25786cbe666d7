#pragma once
#include "core/game_state.h"

namespace rf {

void changeColors(Game& g);

}  // namespace rf
