#pragma once
// The ROM font glyphs of both text modes, code page 437 order, extracted at build time.
#include <cstdint>

namespace svc {

// The glyph of character `ch` for a cell height of 8 or 14: `cellHeight` bytes, one per pixel row
// from the top, the most significant bit being the leftmost pixel.
const uint8_t* glyph(int cellHeight, unsigned char ch);

}  // namespace svc
