#pragma once
#include <string>
#include <string_view>

#include "core/game_state.h"

namespace rf {

// The key configuration. `notice`, when given, stands on row 2 of its first attempt (why the keys
// kept in the options file were refused). With a quick start it then offers to keep the keys.
void configureKeys(Game& g, std::string_view notice = {});

// Why the key configuration refuses `keys` ("TWO KEYS ARE THE SAME", "Q CANNOT BE USED"), or "".
std::string keysRefusal(const KeyBindings& keys);

// A quick start's keys: those kept in the options file when the rules take them, else the key
// configuration (saying why the kept ones were refused).
void quickKeys(Game& g);

}  // namespace rf
