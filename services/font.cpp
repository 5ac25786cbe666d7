/*
 * Picks a glyph from two built-in tables; heights other than 14 select kGlyphs8.
 */
#include "services/font.h"

namespace svc {
namespace {
#include "services/font_data.inc"
}  // namespace

const uint8_t* glyph(int cellHeight, unsigned char ch) { return cellHeight == 14 ? kGlyphs14[ch] : kGlyphs8[ch]; }

}  // namespace svc
