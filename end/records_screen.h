#pragma once
#include "core/game_state.h"

namespace rf {

void showRecords(Game& g);  // the all-time records in the 640 x 350 mode, until a key

}  // namespace rf
