/*
 * Gives a program its window icon and class: "pixsmith" gets the editor's, any other name the
 * game's. The icons are compiled in as palette indices and turned into ARGB pixels on each call.
 */
#include "app/window_identity.h"

#include <cstdint>
#include <iterator>

#include "services/palette.h"

#ifndef RF_GAME_ID
#error "RF_GAME_ID names the game on the desktop (set by CMake)"
#endif

namespace app {
namespace {

constexpr uint8_t kGameIcon[] = {
#include "app/game_icon.inc"
};
constexpr uint8_t kEditorIcon[] = {
#include "app/editor_icon.inc"
};
constexpr int kIconSize = RF_WINDOW_ICON_SIZE;
// windowIcon reads kIconSize squared entries from either array, so a shorter one would be read
// past its end.
static_assert(std::size(kGameIcon) == kIconSize * kIconSize && std::size(kEditorIcon) == kIconSize * kIconSize);

}  // namespace

svc::WindowIcon windowIcon(const std::string& program) {
    const uint8_t* indices = program == "pixsmith" ? kEditorIcon : kGameIcon;
    const svc::Palette& palette = svc::defaultPalette256();
    svc::WindowIcon icon{kIconSize, kIconSize, {}};
    icon.argb.reserve(std::size(kGameIcon));
    for (int i = 0; i < kIconSize * kIconSize; ++i) {
        const svc::Rgb c = palette[indices[i]];
        const uint32_t alpha = indices[i] == 0 ? 0 : 0xFFu;  // colour 0 is the transparent one
        // Colour (1, 2, 3) becomes 0xFF010203; index 0 keeps its colour with alpha 0.
        icon.argb.push_back(alpha << 24 | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b);
    }
    return icon;
}

std::string windowClass(const std::string& program) { return program == "pixsmith" ? RF_EDITOR_ID : RF_GAME_ID; }

}  // namespace app
