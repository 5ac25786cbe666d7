#include "services/palette.h"

namespace svc {
namespace {

// The DAC holds 6-bit levels; the display shows them scaled to 8 bits.
constexpr uint8_t scale6(int v) { return static_cast<uint8_t>((v * 255 + 31) / 63); }

constexpr Rgb dac(int r, int g, int b) { return Rgb{scale6(r), scale6(g), scale6(b)}; }

// The sixteen EGA colours as 6-bit levels (0, 21, 42, 63 with brown's half-green).
constexpr int kEga[16][3] = {
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
    {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63}, {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
};

constexpr int kGrey[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};

// Each hue cycle walks the colour wheel blue -> magenta -> red -> yellow -> green -> cyan -> blue
// in 24 steps, using five levels from "low" to "high" on each component.
void fillHueCycle(Palette& p, int first, const int (&levels)[5]) {
    // Position of each component along the cycle, as an index into levels (0 = low, 4 = high).
    static constexpr int kR[24] = {0, 1, 2, 3, 4, 4, 4, 4, 4, 4, 4, 4, 4, 3, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0};
    static constexpr int kG[24] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 4, 4, 4, 4, 4, 4, 4, 4, 3, 2, 1};
    static constexpr int kB[24] = {4, 4, 4, 4, 4, 3, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 4, 4, 4};
    for (int i = 0; i < 24; ++i) p[first + i] = dac(levels[kR[i]], levels[kG[i]], levels[kB[i]]);
}

Palette build256() {
    Palette p{};
    for (int i = 0; i < 16; ++i) p[i] = dac(kEga[i][0], kEga[i][1], kEga[i][2]);
    for (int i = 0; i < 16; ++i) p[16 + i] = dac(kGrey[i], kGrey[i], kGrey[i]);
    // Three intensities, each with a saturated, a half and a pale cycle.
    static constexpr int kLevels[9][5] = {
        {0, 16, 31, 47, 63},  {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63}, {0, 7, 14, 21, 28},   {14, 17, 21, 24, 28},
        {20, 22, 24, 26, 28}, {0, 4, 8, 12, 16},    {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16},
    };
    for (int c = 0; c < 9; ++c) fillHueCycle(p, 32 + 24 * c, kLevels[c]);
    for (int i = 248; i < 256; ++i) p[i] = Rgb{0, 0, 0};
    return p;
}

Palette build16() {
    Palette p{};
    for (int i = 0; i < 16; ++i) p[i] = dac(kEga[i][0], kEga[i][1], kEga[i][2]);
    return p;
}

}  // namespace

const Palette& defaultPalette256() {
    static const Palette p = build256();
    return p;
}

const Palette& defaultPalette16() {
    static const Palette p = build16();
    return p;
}

}  // namespace svc
