#pragma once
// SDL's key codes, scan codes and modifier bits -> the backend-neutral keys of
// services/period_keys.h (passed as plain integers so this header stays free of SDL).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "services/period_keys.h"

namespace svc {

DeskKey deskKeyFromSdl(int32_t keycode, int32_t scancode);
KeyModifiers modifiersFromSdl(uint16_t modifiers);

// The key string of an SDL key press that does not come as typed text ("" for a key that gives
// nothing by itself; with Num Lock the keypad's digits and point come as text).
std::string keyDownString(int32_t keycode, int32_t scancode, uint16_t modifiers);

// A keypad digit or point: its navigation key as without Num Lock ("" for keypad 5), else nullopt.
std::optional<std::string> keypadNavigationKey(int32_t scancode);

}  // namespace svc
