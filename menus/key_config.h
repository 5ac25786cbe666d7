#pragma once
#include "core/game_state.h"

namespace rf {

void configureKeys(Game& g);

}  // namespace rf
