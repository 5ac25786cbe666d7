/*
 * Turns one desktop key press into zero or more key strings. keyPressKeys is the full path: it
 * sends typed text through textInputKeys and otherwise falls back on keyDownString, which goes by
 * the kind of key and leaves the keypad to a helper shared with keypadNavigationKey. No state is
 * kept between calls, so the modifiers must come with each press.
 */
#include "services/period_keys.h"

#include "services/types.h"

namespace svc {
namespace {

using Kind = DeskKey::Kind;

// Expects a keypad key: anything but KeypadPoint is looked up by its number alone, so callers
// check the kind first.
std::string keypadWithoutNumLock(const DeskKey& key) {
    if (key.kind == Kind::KeypadPoint) return keys::extended(0x53);  // Del
    switch (key.number) {
        case 8: return keys::kUp;
        case 2: return keys::kDown;
        case 4: return keys::kLeft;
        case 6: return keys::kRight;
        case 7: return keys::extended(0x47);  // Home
        case 1: return keys::extended(0x4F);  // End
        case 9: return keys::extended(0x49);  // PgUp
        case 3: return keys::extended(0x51);  // PgDn
        case 0: return keys::extended(0x52);  // Ins
        default: return "";                   // keypad 5 gives nothing
    }
}

bool isKeypad(const DeskKey& key) { return key.kind == Kind::KeypadDigit || key.kind == Kind::KeypadPoint; }

// Shared by keyDownString and keyPressKeys, so that both agree on when a letter becomes a control
// character.
bool isControlLetter(const DeskKey& key, const KeyModifiers& m) {
    // Ctrl+Alt is AltGr on many layouts and types text.
    return key.kind == Kind::Letter && m.ctrl && !m.alt && key.letter >= 'a' && key.letter <= 'z';
}

}  // namespace

std::optional<std::string> keypadNavigationKey(const DeskKey& key) {
    if (!isKeypad(key)) return std::nullopt;
    return keypadWithoutNumLock(key);
}

std::string keyDownString(const DeskKey& key, const KeyModifiers& m) {
    switch (key.kind) {
        case Kind::Enter: return keys::kEnter;
        case Kind::Escape: return keys::kEsc;
        case Kind::Backspace: return keys::kBackspace;
        case Kind::Tab: return m.shift ? keys::extended(0x0F) : keys::kTab;
        case Kind::Up: return keys::kUp;
        case Kind::Down: return keys::kDown;
        case Kind::Left: return keys::kLeft;
        case Kind::Right: return keys::kRight;
        case Kind::Home: return keys::extended(0x47);
        case Kind::End: return keys::extended(0x4F);
        case Kind::PageUp: return keys::extended(0x49);
        case Kind::PageDown: return keys::extended(0x51);
        case Kind::Insert: return keys::extended(0x52);
        case Kind::Delete: return keys::extended(0x53);
        case Kind::Function:
            // Scan codes run on from F1: number 1 gives 0x3B, number 10 gives 0x44.
            if (key.number >= 1 && key.number <= 10) return keys::extended(static_cast<char>(0x3B + key.number - 1));
            return "";
        case Kind::KeypadDigit:
        case Kind::KeypadPoint: return keypadWithoutNumLock(key);
        case Kind::Letter:
            // 'a' gives 1, 'c' gives 3, 'z' gives 26.
            if (isControlLetter(key, m)) return std::string(1, static_cast<char>(key.letter - 'a' + 1));
            return "";
        case Kind::Other: return "";
    }
    return "";
}

std::vector<std::string> textInputKeys(const char* utf8) {
    std::vector<std::string> out;
    // A null pointer gives no keys. Every byte of a multi-byte UTF-8 character is 0x80 or above,
    // so the range test drops it whole.
    for (const char* p = utf8; p && *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c >= 0x20 && c <= 0x7E) out.emplace_back(1, static_cast<char>(c));
    }
    return out;
}

std::vector<std::string> keyPressKeys(const DeskKey& key, const KeyModifiers& m, const std::string& typed) {
    // Text with nothing printable in ASCII ends here with no keys; keyDownString is not tried
    // after it.
    if (!typed.empty() && !isControlLetter(key, m)) return textInputKeys(typed.c_str());
    std::string k = keyDownString(key, m);
    if (k.empty()) return {};
    return {k};
}

}  // namespace svc
