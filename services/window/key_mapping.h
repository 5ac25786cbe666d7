#pragma once
// Desktop keys -> the key strings of the period keyboard. Pure functions over SDL's key codes,
// scan codes and modifier bits (passed as plain integers so this header stays free of SDL).
#include <cstdint>
#include <string>
#include <vector>

namespace svc {

// The key string of a key press that does not come as typed text: Enter "\r", Esc, Backspace,
// Tab, the extended keys (NUL + scan code), the keypad without Num Lock, Ctrl+letter (1..26).
// "" for a key that gives nothing by itself (printable keys arrive as text; modifiers; keypad 5
// without Num Lock).
std::string keyDownString(int32_t keycode, int32_t scancode, uint16_t modifiers);

// Typed text (UTF-8) -> one key per printable ASCII character; other characters give nothing.
std::vector<std::string> textInputKeys(const char* utf8);

}  // namespace svc
