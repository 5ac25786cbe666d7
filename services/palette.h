#pragma once
// The default palettes of the two display modes, as 8-bit RGB.
#include <array>
#include <cstdint>

namespace svc {

struct Rgb {
    uint8_t r, g, b;
    bool operator==(const Rgb&) const = default;
};

using Palette = std::array<Rgb, 256>;

// The 256-colour mode's power-on palette: 0-15 the EGA colours, 16-31 a grey ramp,
// 32-247 nine 24-hue cycles (three intensities x three saturations), 248-255 black.
const Palette& defaultPalette256();

// The 16-colour mode's palette in entries 0-15; the rest is black.
const Palette& defaultPalette16();

}  // namespace svc
