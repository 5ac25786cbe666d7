#include "services/window/key_mapping.h"

#include <SDL.h>

#include "services/types.h"

namespace svc {
namespace {

std::string keypadWithoutNumLock(int32_t scancode) {
    switch (scancode) {
        case SDL_SCANCODE_KP_8: return keys::kUp;
        case SDL_SCANCODE_KP_2: return keys::kDown;
        case SDL_SCANCODE_KP_4: return keys::kLeft;
        case SDL_SCANCODE_KP_6: return keys::kRight;
        case SDL_SCANCODE_KP_7: return keys::extended(0x47);  // Home
        case SDL_SCANCODE_KP_1: return keys::extended(0x4F);  // End
        case SDL_SCANCODE_KP_9: return keys::extended(0x49);  // PgUp
        case SDL_SCANCODE_KP_3: return keys::extended(0x51);  // PgDn
        case SDL_SCANCODE_KP_0: return keys::extended(0x52);  // Ins
        case SDL_SCANCODE_KP_PERIOD: return keys::extended(0x53);  // Del
        default: return "";  // keypad 5 gives nothing
    }
}

bool isKeypadDigitOrPoint(int32_t scancode) {
    return (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_0) || scancode == SDL_SCANCODE_KP_PERIOD;
}

}  // namespace

std::string keyDownString(int32_t keycode, int32_t scancode, uint16_t modifiers) {
    if (isKeypadDigitOrPoint(scancode)) {
        // With Num Lock the digits and the point come as typed text.
        return (modifiers & KMOD_NUM) ? std::string() : keypadWithoutNumLock(scancode);
    }
    switch (keycode) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
        case SDLK_RETURN2: return keys::kEnter;
        case SDLK_ESCAPE: return keys::kEsc;
        case SDLK_BACKSPACE: return keys::kBackspace;
        case SDLK_TAB: return (modifiers & KMOD_SHIFT) ? keys::extended(0x0F) : keys::kTab;
        case SDLK_UP: return keys::kUp;
        case SDLK_DOWN: return keys::kDown;
        case SDLK_LEFT: return keys::kLeft;
        case SDLK_RIGHT: return keys::kRight;
        case SDLK_HOME: return keys::extended(0x47);
        case SDLK_END: return keys::extended(0x4F);
        case SDLK_PAGEUP: return keys::extended(0x49);
        case SDLK_PAGEDOWN: return keys::extended(0x51);
        case SDLK_INSERT: return keys::extended(0x52);
        case SDLK_DELETE: return keys::extended(0x53);
        default: break;
    }
    if (keycode >= SDLK_F1 && keycode <= SDLK_F10) return keys::extended(static_cast<char>(0x3B + (keycode - SDLK_F1)));
    // Ctrl+letter gives the control characters; Ctrl+Alt is AltGr on many layouts and types text.
    if ((modifiers & KMOD_CTRL) && !(modifiers & KMOD_ALT) && keycode >= SDLK_a && keycode <= SDLK_z)
        return std::string(1, static_cast<char>(keycode - SDLK_a + 1));
    return "";
}

std::vector<std::string> textInputKeys(const char* utf8) {
    std::vector<std::string> out;
    for (const char* p = utf8; p && *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c >= 0x20 && c <= 0x7E) out.emplace_back(1, static_cast<char>(c));
    }
    return out;
}

}  // namespace svc
