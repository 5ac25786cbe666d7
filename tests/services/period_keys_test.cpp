// The backend-neutral key mapping, and the browser's key events through it.
#include <gtest/gtest.h>

#include "services/period_keys.h"
#include "services/types.h"
#include "services/web/dom_keys.h"

namespace {

using svc::DeskKey;
using svc::keys::extended;
using Kind = DeskKey::Kind;

TEST(PeriodKeys, KeyPressWithTypedText) {
    const struct {
        DeskKey key;
        svc::KeyModifiers mods;
        std::string typed;
        std::vector<std::string> keys;
    } cases[] = {
        {{Kind::Other}, {}, "q", {"q"}},
        {{Kind::Other}, {true, false, false}, "Q", {"Q"}},
        {{Kind::Enter}, {}, "", {"\r"}},
        {{Kind::Escape}, {}, "", {"\x1b"}},
        {{Kind::Tab}, {true, false, false}, "", {extended(0x0F)}},
        {{Kind::Function, 10, 0}, {}, "", {extended(0x44)}},
        {{Kind::Function, 11, 0}, {}, "", {}},
        // the keypad: typed digits with Num Lock, the navigation keys without
        {{Kind::KeypadDigit, 8, 0}, {}, "8", {"8"}},
        {{Kind::KeypadDigit, 8, 0}, {}, "", {extended('H')}},
        {{Kind::KeypadDigit, 5, 0}, {}, "", {}},
        {{Kind::KeypadPoint}, {}, "", {extended(0x53)}},
        // Ctrl+letter gives its control character even where the desktop also types the letter;
        // with AltGr (Ctrl+Alt) the typed character wins
        {{Kind::Letter, 0, 'a'}, {false, true, false}, "a", {"\x01"}},
        {{Kind::Letter, 0, 'z'}, {true, true, false}, "", {"\x1a"}},
        {{Kind::Letter, 0, 'q'}, {false, true, true}, "@", {"@"}},
        {{Kind::Letter, 0, 'q'}, {}, "", {}},
        {{Kind::Other}, {}, "\xc3\xa9", {}},  // no key for what is not ASCII
    };
    for (const auto& c : cases)
        EXPECT_EQ(svc::keyPressKeys(c.key, c.mods, c.typed), c.keys)
            << "kind " << static_cast<int>(c.key.kind) << " number " << c.key.number << " typed '" << c.typed << "'";
}

TEST(DomKeys, BrowserKeyEventsGiveThePeriodKeys) {
    const struct {
        svc::DomKeyEvent event;
        std::vector<std::string> keys;
    } cases[] = {
        {{"ArrowUp", "ArrowUp"}, {svc::keys::kUp}},
        {{"ArrowDown", "ArrowDown"}, {svc::keys::kDown}},
        {{"ArrowLeft", "ArrowLeft", true}, {svc::keys::kLeft}},
        {{"ArrowRight", "ArrowRight"}, {svc::keys::kRight}},
        {{"Enter", "Enter"}, {"\r"}},
        {{"NumpadEnter", "Enter"}, {"\r"}},
        {{"Escape", "Escape"}, {"\x1b"}},
        {{"Backspace", "Backspace"}, {"\b"}},
        {{"Tab", "Tab", true}, {extended(0x0F)}},
        {{"Space", " "}, {" "}},
        {{"KeyQ", "Q", true}, {"Q"}},
        {{"KeyQ", "q"}, {"q"}},
        {{"Digit1", "!", true}, {"!"}},
        {{"Home", "Home"}, {extended(0x47)}},
        {{"Delete", "Delete"}, {extended(0x53)}},
        {{"F1", "F1"}, {extended(0x3B)}},
        {{"F12", "F12"}, {}},
        // the keypad by its place: Num Lock on types the digit, off gives the navigation key
        {{"Numpad8", "8"}, {"8"}},
        {{"Numpad8", "ArrowUp"}, {svc::keys::kUp}},
        {{"Numpad5", "Clear"}, {}},
        {{"NumpadDecimal", "Delete"}, {extended(0x53)}},
        {{"NumpadAdd", "+"}, {"+"}},
        // Ctrl+letter by the letter the layout gives (on AZERTY the key at Q's place is A)
        {{"KeyQ", "a", false, true}, {"\x01"}},
        {{"KeyQ", "@", false, true, true}, {"@"}},      // AltGr
        {{"KeyC", "\xd1\x81", false, true}, {"\x03"}},  // a Cyrillic layout: by the key's place
        // lone modifiers, the browser's own shortcuts, characters beyond ASCII
        {{"ShiftLeft", "Shift", true}, {}},
        {{"ControlLeft", "Control", false, true}, {}},
        {{"KeyR", "r", false, false, false, true}, {}},
        {{"KeyE", "\xc3\xa9"}, {}},
        {{"Quote", "Dead"}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(svc::domKeyPressKeys(c.event), c.keys) << "code " << c.event.code << " key " << c.event.key;
}

// Tab and Shift+Tab move the page's focus; with Ctrl or Alt they are the browser's or the
// program's like any other key.
TEST(DomKeys, TabMovesTheFocus) {
    const struct {
        svc::DomKeyEvent event;
        bool movesFocus;
    } cases[] = {
        {{"Tab", "Tab"}, true},
        {{"Tab", "Tab", true}, true},
        {{"Tab", "Tab", false, true}, false},
        {{"Tab", "Tab", false, false, true}, false},
        {{"Tab", "Tab", false, false, false, true}, false},
        {{"KeyT", "t"}, false},
        {{"Enter", "Enter"}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(svc::domKeyMovesFocus(c.event), c.movesFocus) << c.event.code << " shift " << c.event.shift;
}

}  // namespace
