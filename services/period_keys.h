#pragma once
// Desktop keys -> the key strings of the period keyboard, for every backend. A backend names the
// key that went down (its own codes translated to DeskKey) and passes the text it typed, if any.
#include <optional>
#include <string>
#include <vector>

namespace svc {

// The keys that give a period key string without typing text.
struct DeskKey {
    enum class Kind {
        Other,  // a key with no key string of its own (printable keys, modifiers, F11, ...)
        Enter,
        Escape,
        Backspace,
        Tab,
        Up,
        Down,
        Left,
        Right,
        Home,
        End,
        PageUp,
        PageDown,
        Insert,
        Delete,
        Function,     // F1..F10: number
        KeypadDigit,  // number 0..9
        KeypadPoint,
        Letter,  // a..z, as the layout names it: letter
    };
    Kind kind = Kind::Other;
    int number = 0;
    char letter = 0;
};

struct KeyModifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

// The key string of a key press that does not come as typed text: Enter "\r", Esc, Backspace,
// Tab, the extended keys (NUL + scan code), the keypad as without Num Lock, Ctrl+letter (1..26).
// "" for a key that gives nothing by itself.
std::string keyDownString(const DeskKey& key, const KeyModifiers& modifiers);

// A keypad digit or point: its navigation key as without Num Lock ("" for keypad 5), else nullopt.
std::optional<std::string> keypadNavigationKey(const DeskKey& key);

// Typed text (UTF-8) -> one key per printable ASCII character; other characters give nothing.
std::vector<std::string> textInputKeys(const char* utf8);

// One key press together with the text it typed ("" when none): the text wins, as the desktop
// typed it (a keypad digit with Num Lock, a letter with AltGr), except for Ctrl+letter, which
// gives its control character.
std::vector<std::string> keyPressKeys(const DeskKey& key, const KeyModifiers& modifiers, const std::string& typed);

}  // namespace svc
