#pragma once
// The browser's key events -> the backend-neutral keys of services/period_keys.h. Plain C++ over
// the strings of a KeyboardEvent, so it builds and is tested outside the browser too.
#include <string>
#include <vector>

#include "services/period_keys.h"

namespace svc {

struct DomKeyEvent {
    std::string code;  // where the key is: "ArrowUp", "Numpad8", "KeyQ", "F1", "Enter"
    std::string key;   // what the layout makes of it: "ArrowUp", "8", "q", "Q", "Enter", "Shift"
    bool shift = false, ctrl = false, alt = false, meta = false;
};

DeskKey deskKeyFromDom(const DomKeyEvent& event);

// The text a key event types: its key when that is a single character, else "".
std::string domTypedText(const DomKeyEvent& event);

// Tab and Shift+Tab: the browser's, which moves the focus between the page's controls (the
// program never reads them in the browser).
bool domKeyMovesFocus(const DomKeyEvent& event);

// The period key strings of one key event (none for a lone modifier, a key with the browser's
// Meta key held, or a key that gives nothing).
std::vector<std::string> domKeyPressKeys(const DomKeyEvent& event);

}  // namespace svc
