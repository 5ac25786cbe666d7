#include "services/web/dom_keys.h"

#include <map>

namespace svc {
namespace {

using Kind = DeskKey::Kind;

// Named keys by their place on the keyboard; the keypad's digits have their own places, so a
// keypad 8 stays a keypad key whatever Num Lock makes of it.
const std::map<std::string, DeskKey>& keysByCode() {
    static const std::map<std::string, DeskKey> table = [] {
        std::map<std::string, DeskKey> t{
            {"Enter", {Kind::Enter}},       {"NumpadEnter", {Kind::Enter}},
            {"Escape", {Kind::Escape}},     {"Backspace", {Kind::Backspace}},
            {"Tab", {Kind::Tab}},           {"ArrowUp", {Kind::Up}},
            {"ArrowDown", {Kind::Down}},    {"ArrowLeft", {Kind::Left}},
            {"ArrowRight", {Kind::Right}},  {"Home", {Kind::Home}},
            {"End", {Kind::End}},           {"PageUp", {Kind::PageUp}},
            {"PageDown", {Kind::PageDown}}, {"Insert", {Kind::Insert}},
            {"Delete", {Kind::Delete}},     {"NumpadDecimal", {Kind::KeypadPoint}},
        };
        for (int n = 0; n <= 9; ++n) t["Numpad" + std::to_string(n)] = DeskKey{Kind::KeypadDigit, n, 0};
        for (int n = 1; n <= 12; ++n) t["F" + std::to_string(n)] = DeskKey{Kind::Function, n, 0};
        return t;
    }();
    return table;
}

// Code points in a UTF-8 string (continuation bytes are not counted).
size_t codePoints(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

DeskKey deskKeyFromDom(const DomKeyEvent& e) {
    if (const auto it = keysByCode().find(e.code); it != keysByCode().end()) return it->second;
    // A letter is the letter the layout gives (as SDL's key codes do); a layout without Latin
    // letters falls back to the key's place.
    if (e.key.size() == 1 && ((e.key[0] >= 'a' && e.key[0] <= 'z') || (e.key[0] >= 'A' && e.key[0] <= 'Z')))
        return DeskKey{Kind::Letter, 0, asciiLower(e.key[0])};
    if (e.code.size() == 4 && e.code.compare(0, 3, "Key") == 0 && e.code[3] >= 'A' && e.code[3] <= 'Z')
        return DeskKey{Kind::Letter, 0, asciiLower(e.code[3])};
    return DeskKey{};
}

std::string domTypedText(const DomKeyEvent& e) { return codePoints(e.key) == 1 ? e.key : std::string(); }

bool domKeyMovesFocus(const DomKeyEvent& e) { return e.code == "Tab" && !e.ctrl && !e.alt && !e.meta; }

std::vector<std::string> domKeyPressKeys(const DomKeyEvent& e) {
    if (e.meta) return {};  // the browser's and the desktop's own shortcuts
    return keyPressKeys(deskKeyFromDom(e), KeyModifiers{e.shift, e.ctrl, e.alt}, domTypedText(e));
}

}  // namespace svc
