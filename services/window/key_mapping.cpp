/*
 * Translates in two steps: deskKeyFromSdl() turns SDL's codes into a DeskKey, and the functions of
 * period_keys.h turn that into a string. No state is kept between calls: Num Lock and the other
 * modifiers count as the caller passes them in.
 */
#include "services/window/key_mapping.h"

#include <SDL.h>

namespace svc {

DeskKey deskKeyFromSdl(int32_t keycode, int32_t scancode) {
    using Kind = DeskKey::Kind;
    // The keypad is told by its place (scan code), the rest by what the layout calls the key.
    if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9)
        return DeskKey{Kind::KeypadDigit, scancode - SDL_SCANCODE_KP_1 + 1, 0};
    // SDL numbers keypad 0 after keypad 9, so the formula above would make it 10.
    if (scancode == SDL_SCANCODE_KP_0) return DeskKey{Kind::KeypadDigit, 0, 0};
    if (scancode == SDL_SCANCODE_KP_PERIOD) return DeskKey{Kind::KeypadPoint, 0, 0};
    switch (keycode) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
        case SDLK_RETURN2: return DeskKey{Kind::Enter};
        case SDLK_ESCAPE: return DeskKey{Kind::Escape};
        case SDLK_BACKSPACE: return DeskKey{Kind::Backspace};
        case SDLK_TAB: return DeskKey{Kind::Tab};
        case SDLK_UP: return DeskKey{Kind::Up};
        case SDLK_DOWN: return DeskKey{Kind::Down};
        case SDLK_LEFT: return DeskKey{Kind::Left};
        case SDLK_RIGHT: return DeskKey{Kind::Right};
        case SDLK_HOME: return DeskKey{Kind::Home};
        case SDLK_END: return DeskKey{Kind::End};
        case SDLK_PAGEUP: return DeskKey{Kind::PageUp};
        case SDLK_PAGEDOWN: return DeskKey{Kind::PageDown};
        case SDLK_INSERT: return DeskKey{Kind::Insert};
        case SDLK_DELETE: return DeskKey{Kind::Delete};
        default: break;
    }
    // F1 to F12 have consecutive codes, so F3 gives 3.
    if (keycode >= SDLK_F1 && keycode <= SDLK_F12) return DeskKey{Kind::Function, keycode - SDLK_F1 + 1, 0};
    // The letter is lower case even with Shift held; Shift travels separately in KeyModifiers.
    if (keycode >= SDLK_a && keycode <= SDLK_z)
        return DeskKey{Kind::Letter, 0, static_cast<char>('a' + (keycode - SDLK_a))};
    return DeskKey{};
}

// Each mask covers the left and the right key, so either one sets the flag.
KeyModifiers modifiersFromSdl(uint16_t modifiers) {
    return KeyModifiers{(modifiers & KMOD_SHIFT) != 0, (modifiers & KMOD_CTRL) != 0, (modifiers & KMOD_ALT) != 0};
}

// With SDLK_UNKNOWN the scan code alone decides: off the keypad nothing matches and an empty
// DeskKey is passed on.
std::optional<std::string> keypadNavigationKey(int32_t scancode) {
    return svc::keypadNavigationKey(deskKeyFromSdl(SDLK_UNKNOWN, scancode));
}

std::string keyDownString(int32_t keycode, int32_t scancode, uint16_t modifiers) {
    const DeskKey key = deskKeyFromSdl(keycode, scancode);
    // With Num Lock the keypad's digits and point come as typed text.
    const bool keypad = key.kind == DeskKey::Kind::KeypadDigit || key.kind == DeskKey::Kind::KeypadPoint;
    // Answering here as well would give the key twice, once for the press and once for its text.
    if (keypad && (modifiers & KMOD_NUM)) return "";
    return svc::keyDownString(key, modifiersFromSdl(modifiers));
}

}  // namespace svc
