#pragma once
// records.sav at start-up: loading it, re-creating it with zeros when it cannot be used.
#include "core/game_state.h"

namespace rf {

void loadRecords(Game& g);
void recoverRecords(Game& g);
// Fills the screen with the message until a key, then ends the program with status 1.
[[noreturn]] void reportUnusableDrive(Game& g);

}  // namespace rf
