// The raster, its text cells and the figures drawn on it.
#include "services/screen.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>

#include "services/errors.h"
#include "services/font.h"
#include "services/number_form.h"

namespace svc {

namespace {
// Print zones start at columns 1, 15, 29 and so on; printText moves to the next of these starts
// when a print ends with NextZone.
constexpr int kZoneWidth = 14;
}

// Going through setScreenMode gives pixels_ its size and palette_ a target; until then the vector
// is empty and the pointer null, so no drawing or palette call could work.
Screen::Screen() { setScreenMode(ScreenMode::LowRes256); }

// Each mode change resets the raster, cursor, pending scroll and text colour together. In both
// modes the cell height times 25 text rows equals the raster height (8 x 25 = 200, 14 x 25 = 350),
// and scrollUp and putChar rely on that to stay within pixels_.
void Screen::setScreenMode(ScreenMode mode) {
    mode_ = mode;
    const bool low = mode == ScreenMode::LowRes256;
    width_ = low ? 320 : 640;
    height_ = low ? 200 : 350;
    cellHeight_ = low ? 8 : 14;
    palette_ = low ? &defaultPalette256() : &defaultPalette16();
    pixels_.assign(static_cast<size_t>(width_) * height_, 0);
    cursorRow_ = 1;
    cursorColumn_ = 1;
    scrollPending_ = false;
    textColor_ = 15;
    // Raised directly rather than through commitChanges, because the mode and palette count as a
    // change even when the old raster was already blank.
    ++generation_;
}

void Screen::clearScreen() {
    // The test has to run before the fill, which wipes out the evidence. Clearing a blank raster
    // therefore leaves the generation as it was.
    changed_ = changed_ || std::any_of(pixels_.begin(), pixels_.end(), [](uint8_t p) { return p != 0; });
    std::fill(pixels_.begin(), pixels_.end(), 0);
    cursorRow_ = 1;
    cursorColumn_ = 1;
    scrollPending_ = false;
    commitChanges();
}

uint8_t Screen::colourIndex(double colour) const {
    // Round to a 16-bit integer (wrapping as a 16-bit store would), then keep the colour bits.
    const auto wide = static_cast<uint16_t>(static_cast<int64_t>(roundToInt(colour)) & 0xFFFF);
    // In the 256-colour mode 256 becomes 0 and -1 becomes 255; in the 16-colour mode 17 becomes 1
    // and -1 becomes 15. The result is thus a valid index for the current mode, whatever the
    // caller passed.
    return static_cast<uint8_t>(wide & (mode_ == ScreenMode::LowRes256 ? 0xFF : 0x0F));
}

void Screen::setTextColor(double colour) { textColor_ = colourIndex(colour); }

void Screen::locateText(double row, double column) {
    // A scroll still owed from a line end on the bottom row is dropped: the text that follows
    // belongs at the chosen cell, and scrolling first would move the picture under it.
    scrollPending_ = false;
    // Positions outside the grid are pulled to its edge instead of being refused: row 0 becomes 1,
    // and column 50 becomes 40 on the 320-pixel screen.
    cursorRow_ = std::clamp(roundToInt(row), 1, textRows());
    cursorColumn_ = std::clamp(roundToInt(column), 1, textColumns());
}

// --- text ---

namespace {

// For each row of glyph bits, the eight pixels as bytes of 0xFF (ink) or 0 (paper), leftmost
// pixel first in memory.
constexpr std::array<uint64_t, 256> glyphRowMasks() {
    std::array<uint64_t, 256> masks{};
    // Bit 0x80 is the leftmost pixel and fills the lowest byte of the mask, while bit 0x01 fills
    // the highest. Bits 0x81 thus give 0xFF000000000000FF.
    for (int bits = 0; bits < 256; ++bits)
        for (int b = 0; b < 8; ++b)
            if (bits & (0x80 >> b)) masks[bits] |= uint64_t{0xFF} << (8 * b);
    return masks;
}
constexpr std::array<uint64_t, 256> kGlyphRowMasks = glyphRowMasks();
static_assert(std::endian::native == std::endian::little, "the masks put the leftmost pixel in the lowest byte");

}  // namespace

// Draws one cell at the cursor and moves it on, without calling commitChanges; printText does that
// once for the whole string. The wrap has to come before the scroll test, because wrapping on the
// bottom row is what sets scrollPending_.
void Screen::putChar(unsigned char ch) {
    if (cursorColumn_ > textColumns()) newLine();  // wrap at the right edge
    if (scrollPending_) {
        scrollUp();
        scrollPending_ = false;
    }
    const uint8_t* g = glyph(cellHeight_, ch);
    const int x0 = 8 * (cursorColumn_ - 1);
    const int y0 = cellHeight_ * (cursorRow_ - 1);
    const auto fg = static_cast<uint8_t>(textColor_);
    for (int r = 0; r < cellHeight_; ++r) {
        uint8_t* row = &pixels_[static_cast<size_t>(y0 + r) * width_ + x0];
        const uint8_t bits = g[r];
        // A whole row of the cell at once: prompts are reprinted at every poll, so this is hot.
        const uint64_t cell = kGlyphRowMasks[bits] & (fg * 0x0101010101010101ull);
        uint64_t old;
        // Copying through memcpy lets eight pixels be handled as one integer without aliasing or
        // alignment trouble.
        std::memcpy(&old, row, sizeof old);
        changed_ = changed_ || old != cell;
        std::memcpy(row, &cell, sizeof cell);
    }
    work_.cells += 1;
    ++cursorColumn_;  // may stand past the last column until the next character or ending
}

// Below the bottom row the text area scrolls only when the next character comes, so the last line
// printed stays on the bottom row and a line end there alone does not move the screen.
void Screen::newLine() {
    cursorColumn_ = 1;
    // With a scroll already owed, a second line end carries out the first and leaves the flag set
    // for its own. Two line ends on the bottom row thus move the text by one row at once and by
    // another when a character comes.
    if (scrollPending_) {
        scrollUp();
    } else if (cursorRow_ < textRows()) {
        ++cursorRow_;
    } else {
        scrollPending_ = true;
    }
}

void Screen::scrollUp() {
    const size_t rowBytes = static_cast<size_t>(width_) * cellHeight_;
    const size_t area = rowBytes * textRows();
    // Must be decided before the move. The raster stays the same only if each text row equals the
    // one below it and the bottom one is blank; the comparison is skipped when a change is already
    // known.
    if (!changed_) {
        const uint8_t* bottom = pixels_.data() + area - rowBytes;
        changed_ = std::memcmp(pixels_.data(), pixels_.data() + rowBytes, area - rowBytes) != 0 ||
                   std::any_of(bottom, bottom + rowBytes, [](uint8_t p) { return p != 0; });
    }
    // Source and destination overlap, so this has to be memmove and not memcpy.
    std::memmove(pixels_.data(), pixels_.data() + rowBytes, area - rowBytes);
    std::memset(pixels_.data() + area - rowBytes, 0, rowBytes);
    work_.scrolls += 1;
}

// A text of any length raises the generation by at most one, since changes are committed once at
// the end.
void Screen::printText(const std::string& text, PrintEnd ending) {
    // The cast keeps bytes above 127 from turning negative before they select a glyph.
    for (char c : text) putChar(static_cast<unsigned char>(c));
    switch (ending) {
        case PrintEnd::LineEnd: newLine(); break;
        case PrintEnd::Stay: break;
        case PrintEnd::NextZone: {
            // From column 1 or 14 this gives 15, and from column 15 it gives 29. On a 40-column
            // screen column 29 gives 43, which does not exist, so the cursor goes to a new line.
            // The cells skipped are not erased.
            const int next = ((cursorColumn_ - 1) / kZoneWidth + 1) * kZoneWidth + 1;
            if (next > textColumns()) {
                newLine();
            } else {
                cursorColumn_ = next;
            }
            break;
        }
    }
    commitChanges();
}

void Screen::printNumber(float value, PrintEnd ending) { printText(displayNumber(value), ending); }
void Screen::printNumber(int32_t value, PrintEnd ending) { printText(displayNumber(value), ending); }

// --- graphics ---

void Screen::plot(int x, int y, uint8_t c) {
    // As unsigned values negative coordinates become huge, so one comparison per axis rejects both
    // sides.
    if (static_cast<unsigned>(x) < static_cast<unsigned>(width_) &&
        static_cast<unsigned>(y) < static_cast<unsigned>(height_)) {
        store(pixels_[static_cast<size_t>(y) * width_ + x], c);
        // Counts each write inside the screen, even one that leaves the colour as it was: the cost
        // follows the work done, the generation follows visible change.
        ++work_.pixelsWritten;
    }
}

void Screen::setPixel(double x, double y, double colour) {
    plot(roundToInt(x), roundToInt(y), colourIndex(colour));
    commitChanges();
}

int Screen::readPixel(double x, double y) const {
    const int ix = roundToInt(x), iy = roundToInt(y);
    ++work_.pixelsRead;
    // A point off the screen reads as 0, which a caller cannot tell from a pixel of colour 0. The
    // read is counted either way.
    if (ix < 0 || iy < 0 || ix >= width_ || iy >= height_) return 0;
    return pixel(ix, iy);
}

namespace {

// Liang-Barsky: clips the segment to the rectangle; false when nothing of it is inside.
bool clipSegment(double& x1, double& y1, double& x2, double& y2, double lo_x, double lo_y, double hi_x, double hi_y) {
    // t0 and t1 bound the part of the segment still inside, as fractions of its length. Each of
    // the four edges can raise t0 or lower t1, and once they cross nothing is left.
    double t0 = 0, t1 = 1;
    const double dx = x2 - x1, dy = y2 - y1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1 - lo_x, hi_x - x1, y1 - lo_y, hi_y - y1};
    for (int i = 0; i < 4; ++i) {
        // The segment runs parallel to this edge: it is either wholly outside it or not limited by
        // it, and dividing by p would fail.
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        // For a segment from x = -100 to 100 and a left edge at -4, p is -200 and q is -96, so t
        // is 0.48 and the new start is -100 + 0.48 * 200 = -4.
        const double t = q[i] / p[i];
        if (p[i] < 0) {
            t0 = std::max(t0, t);
        } else {
            t1 = std::min(t1, t);
        }
        if (t0 > t1) return false;
    }
    // Both new ends are measured from the old start, which the next assignments overwrite.
    const double ox = x1, oy = y1;
    x1 = ox + t0 * dx;
    y1 = oy + t0 * dy;
    x2 = ox + t1 * dx;
    y2 = oy + t1 * dy;
    return true;
}

}  // namespace

void Screen::drawLine(double x1, double y1, double x2, double y2, double colour) {
    const uint8_t c = colourIndex(colour);
    int ax = roundToInt(x1), ay = roundToInt(y1), bx = roundToInt(x2), by = roundToInt(y2);
    // A line reaching far off the screen is cut to a margin around it first, so the walk stays short.
    const int margin = 4;
    auto far = [&](int x, int y) {
        return x < -margin || y < -margin || x >= width_ + margin || y >= height_ + margin;
    };
    if (far(ax, ay) || far(bx, by)) {
        double fx1 = ax, fy1 = ay, fx2 = bx, fy2 = by;
        if (!clipSegment(fx1, fy1, fx2, fy2, -margin, -margin, width_ + margin - 1, height_ + margin - 1)) {
            commitChanges();
            return;
        }
        ax = roundToInt(fx1), ay = roundToInt(fy1), bx = roundToInt(fx2), by = roundToInt(fy2);
    }
    // Bresenham's walk with dy kept negative, so that one error term serves all directions. From
    // (0,0) to (4,2) err starts at 2 and the pixels are (0,0), (1,1), (2,1), (3,2) and (4,2).
    const int dx = std::abs(bx - ax), sx = ax < bx ? 1 : -1;
    const int dy = -std::abs(by - ay), sy = ay < by ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        plot(ax, ay, c);
        if (ax == bx && ay == by) break;
        // Both tests use the error from before either step, so a single pass can move in x and y
        // together, as a diagonal needs.
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            ax += sx;
        }
        if (e2 <= dx) {
            err += dx;
            ay += sy;
        }
    }
    commitChanges();
}

void Screen::drawBox(double x1, double y1, double x2, double y2, double colour) {
    const uint8_t c = colourIndex(colour);
    int l = roundToInt(x1), r = roundToInt(x2), t = roundToInt(y1), b = roundToInt(y2);
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    // The loops are limited to the visible part, so a huge box costs no more than the screen's
    // size. The edges themselves keep their true positions, and plot drops those that lie outside.
    const int cl = std::max(l, 0), cr = std::min(r, width_ - 1);
    const int ct = std::max(t, 0), cb = std::min(b, height_ - 1);
    for (int x = cl; x <= cr; ++x) {
        plot(x, t, c);
        if (b != t) plot(x, b, c);
    }
    // The corners belong to the horizontal edges and are left out here. A box from (0,0) to (3,2)
    // thus counts 8 + 2 = 10 pixels, and one that is a single row or column is not counted twice.
    for (int y = std::max(t + 1, ct); y <= std::min(b - 1, cb); ++y) {
        plot(l, y, c);
        if (r != l) plot(r, y, c);
    }
    commitChanges();
}

void Screen::fillBox(double x1, double y1, double x2, double y2, double colour) {
    const uint8_t c = colourIndex(colour);
    int l = roundToInt(x1), r = roundToInt(x2), t = roundToInt(y1), b = roundToInt(y2);
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    l = std::max(l, 0);
    t = std::max(t, 0);
    r = std::min(r, width_ - 1);
    b = std::min(b, height_ - 1);
    // A box wholly off the screen comes out of the clipping with its ends crossed, such as l = 400
    // and r = 319, and is skipped before n is computed.
    if (l <= r && t <= b) {
        const size_t n = static_cast<size_t>(r - l + 1);
        for (int y = t; y <= b; ++y) {
            uint8_t* row = &pixels_[static_cast<size_t>(y) * width_ + l];
            changed_ = changed_ || std::any_of(row, row + n, [c](uint8_t p) { return p != c; });
            std::memset(row, c, n);
        }
        work_.pixelsWritten += static_cast<long>(n) * (b - t + 1);
    }
    commitChanges();
}

namespace {

constexpr double kTwoPi = 6.283185307179586;

// fmod keeps the sign of its argument, so a negative remainder is moved up by one turn: -pi/2
// becomes 3pi/2.
double normalAngle(double a) {
    a = std::fmod(a, kTwoPi);
    return a < 0 ? a + kTwoPi : a;
}

}  // namespace

// The outline is sampled once per pixel column and once per pixel row, so steep and flat parts
// alike are drawn without gaps. Arc angles are those of the ellipse's parameter (the plain angle on
// a round circle). As on the period machine, a negative angle also draws the radius to that end.
void Screen::drawCircle(double cx, double cy, double radius, double colour, std::optional<Arc> arc,
                        std::optional<double> aspect) {
    const uint8_t c = colourIndex(colour);
    const int x0 = roundToInt(cx), y0 = roundToInt(cy);
    const double a = aspect.value_or(mode_ == ScreenMode::LowRes256 ? 213.0 / 256.0 : 187.0 / 256.0);
    // Written as negated comparisons so that a NaN radius or aspect is turned away too.
    if (!(radius >= 0) || !(a > 0) || std::isinf(radius)) {
        commitChanges();
        return;
    }
    // The radius is the longer half-axis. Radius 50 with aspect 0.5 gives 50 across and 25 down;
    // with aspect 2 it gives 25 across and 50 down.
    const double rx = a <= 1 ? radius : radius / a;
    const double ry = a <= 1 ? radius * a : radius;
    double start = 0, end = kTwoPi;
    bool full = true, spokeStart = false, spokeEnd = false;
    if (arc) {
        full = false;
        // The sign is a flag for the radius line and has to be read before fabs removes it. An
        // angle of zero cannot carry the flag.
        spokeStart = arc->start < 0;
        spokeEnd = arc->end < 0;
        start = normalAngle(std::fabs(arc->start));
        end = normalAngle(std::fabs(arc->end));
    }
    auto inArc = [&](double px, double py) {
        if (full) return true;
        // Dividing by the half-axes turns the point into one on a unit circle, and py is negated
        // because rows grow downwards while angles grow upwards.
        const double t = normalAngle(std::atan2(rx > 0 ? -py / ry : 0.0, rx > 0 ? px / rx : 1.0));
        // An arc may pass through angle zero: from 5.5 to 0.5 it takes t from 5.5 up and t down to
        // 0.5.
        return start <= end ? (t >= start && t <= end) : (t >= start || t <= end);
    };
    std::vector<std::pair<int, int>> points;
    auto add = [&](double px, double py) {
        if (inArc(px, py)) points.emplace_back(x0 + roundToInt(px), y0 + roundToInt(py));
    };
    if (rx > 0 && ry > 0) {
        // Only the columns and rows of the screen are sampled, so even a huge circle costs little.
        const auto from = [](double r, int centre) { return std::max(-std::floor(r), -1.0 - centre); };
        // With centre 160, radius 1000 and width 320 the offsets run from -161 to 160, that is,
        // columns -1 to 320. A circle wholly to one side of the screen leaves the range empty.
        const auto to = [](double r, int centre, int size) { return std::min(std::floor(r), double(size) - centre); };
        for (double i = from(rx, x0), last = to(rx, x0, width_); i <= last; ++i) {
            const double u = std::clamp(i / rx, -1.0, 1.0);
            const double h = ry * std::sqrt(1 - u * u);
            add(i, h);
            add(i, -h);
        }
        for (double j = from(ry, y0), last = to(ry, y0, height_); j <= last; ++j) {
            const double v = std::clamp(j / ry, -1.0, 1.0);
            const double w = rx * std::sqrt(1 - v * v);
            add(w, j);
            add(-w, j);
        }
    } else {
        points.emplace_back(x0, y0);
    }
    auto endPoint = [&](double t) { return std::pair{rx * std::cos(t), -ry * std::sin(t)}; };
    // The samples lie at whole offsets, and a short arc may fall between them, so its two ends are
    // added explicitly.
    if (!full) {
        const auto [sx, sy] = endPoint(start);
        const auto [ex, ey] = endPoint(end);
        points.emplace_back(x0 + roundToInt(sx), y0 + roundToInt(sy));
        points.emplace_back(x0 + roundToInt(ex), y0 + roundToInt(ey));
    }
    // The column pass and the row pass often reach the same pixel; removing duplicates keeps it
    // from being written and counted twice.
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    for (auto [x, y] : points) plot(x, y, c);
    if (spokeStart) {
        const auto [sx, sy] = endPoint(start);
        drawLine(x0, y0, x0 + sx, y0 + sy, c);
    }
    if (spokeEnd) {
        const auto [ex, ey] = endPoint(end);
        drawLine(x0, y0, x0 + ex, y0 + ey, c);
    }
    commitChanges();
}

void Screen::floodFill(double x, double y, double paint, std::optional<double> border) {
    const uint8_t p = colourIndex(paint);
    // Without a border colour the fill stops at pixels that already have the paint colour. If the
    // starting pixel has the stopping colour, nothing is painted.
    const uint8_t edge = border ? colourIndex(*border) : p;
    const int sx = roundToInt(x), sy = roundToInt(y);
    if (sx < 0 || sy < 0 || sx >= width_ || sy >= height_) return;
    // Span fill with an explicit stack; `seen` keeps pixels already in the region from being
    // visited twice when the paint differs from the border colour.
    std::vector<uint8_t> seen(pixels_.size(), 0);
    std::vector<std::pair<int, int>> stack{{sx, sy}};
    auto open = [&](int px, int py) {
        const size_t i = static_cast<size_t>(py) * width_ + px;
        ++work_.pixelsRead;
        return !seen[i] && pixels_[i] != edge;
    };
    while (!stack.empty()) {
        auto [px, py] = stack.back();
        stack.pop_back();
        // Another span may have covered this pixel between its push and now, so it is tested
        // again.
        if (!open(px, py)) continue;
        int l = px, r = px;
        while (l > 0 && open(l - 1, py)) --l;
        while (r < width_ - 1 && open(r + 1, py)) ++r;
        for (int i = l; i <= r; ++i) {
            const size_t idx = static_cast<size_t>(py) * width_ + i;
            seen[idx] = 1;
            store(pixels_[idx], p);
        }
        work_.pixelsWritten += r - l + 1;
        for (int ny : {py - 1, py + 1}) {
            if (ny < 0 || ny >= height_) continue;
            bool inRun = false;
            for (int i = l; i <= r; ++i) {
                const size_t idx = static_cast<size_t>(ny) * width_ + i;
                const bool ok = !seen[idx] && pixels_[idx] != edge;
                // One entry per open run is enough, since the span grows both ways when popped.
                // For a span from 10 to 20 with an edge pixel at 15 in the next row, 10 and 16 are
                // pushed.
                if (ok && !inRun) stack.emplace_back(i, ny);
                inRun = ok;
            }
            work_.pixelsRead += r - l + 1;
        }
    }
    commitChanges();
}

SpriteImage Screen::captureSprite(double x1, double y1, double x2, double y2) const {
    int l = roundToInt(x1), r = roundToInt(x2), t = roundToInt(y1), b = roundToInt(y2);
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    // Both corners belong to the sprite, so equal corners give one pixel. A rectangle partly
    // outside is refused, not clipped.
    if (l < 0 || t < 0 || r >= width_ || b >= height_) {
        throw ServiceError("captureSprite", "rectangle (" + std::to_string(l) + "," + std::to_string(t) + ")-(" +
                                                std::to_string(r) + "," + std::to_string(b) + ") leaves the screen");
    }
    SpriteImage s;
    s.width = r - l + 1;
    s.height = b - t + 1;
    s.pixels.resize(static_cast<size_t>(s.width) * s.height);
    // Sprite rows are packed without gaps while screen rows are width_ apart, so each row is
    // copied on its own.
    for (int y = 0; y < s.height; ++y)
        std::memcpy(&s.pixels[static_cast<size_t>(y) * s.width], &pixels_[static_cast<size_t>(t + y) * width_ + l],
                    s.width);
    work_.pixelsRead += static_cast<long>(s.pixels.size());
    return s;
}

namespace {

// Returns whether any pixel changed.
template <typename Op>
bool blitRows(uint8_t* dst, int stride, const SpriteImage& s, Op op) {
    const uint8_t* src = s.pixels.data();
    uint8_t differ = 0;
    for (int y = 0; y < s.height; ++y, dst += stride, src += s.width)
        for (int x = 0; x < s.width; ++x) {
            const uint8_t v = op(dst[x], src[x]);
            // XOR is nonzero where old and new differ, and OR gathers this over the sprite without
            // a branch per pixel.
            differ |= dst[x] ^ v;
            dst[x] = v;
        }
    return differ != 0;
}

}  // namespace

void Screen::blitSprite(double x, double y, const SpriteImage& sprite, PutAction action) {
    const int l = roundToInt(x), t = roundToInt(y);
    // Negative sizes are refused first, since the cast to size_t would turn them into huge values.
    // The size match is what keeps blitRows within the sprite's pixels.
    if (sprite.width < 0 || sprite.height < 0 ||
        sprite.pixels.size() != static_cast<size_t>(sprite.width) * sprite.height) {
        throw ServiceError("blitSprite", "sprite of " + std::to_string(sprite.width) + " x " +
                                             std::to_string(sprite.height) + " pixels has " +
                                             std::to_string(sprite.pixels.size()) + " entries");
    }
    if (l < 0 || t < 0 || l + sprite.width > width_ || t + sprite.height > height_) {
        throw ServiceError("blitSprite", "sprite of " + std::to_string(sprite.width) + " x " +
                                             std::to_string(sprite.height) + " at (" + std::to_string(l) + "," +
                                             std::to_string(t) + ") leaves the screen");
    }
    // Keeps results inside the mode's colours: with Preset, sprite value 3 gives 252 in the
    // 256-colour mode and 12 in the 16-colour mode.
    const uint8_t m = mode_ == ScreenMode::LowRes256 ? 0xFF : 0x0F;
    uint8_t* dst = &pixels_[static_cast<size_t>(t) * width_ + l];
    switch (action) {
        case PutAction::Or:
            // The |= matters here and in the other cases: with || a change already noted would
            // skip blitRows, and the sprite would not be drawn.
            changed_ |= blitRows(dst, width_, sprite, [m](uint8_t d, uint8_t s) -> uint8_t { return (d | s) & m; });
            break;
        case PutAction::And:
            changed_ |= blitRows(dst, width_, sprite, [m](uint8_t d, uint8_t s) -> uint8_t { return (d & s) & m; });
            break;
        case PutAction::Preset:
            changed_ |= blitRows(dst, width_, sprite, [m](uint8_t, uint8_t s) -> uint8_t { return ~s & m; });
            break;
        case PutAction::Pset:
            changed_ |= blitRows(dst, width_, sprite, [m](uint8_t, uint8_t s) -> uint8_t { return s & m; });
            break;
        // Putting the same sprite twice at one place restores the background: 5 ^ 3 = 6, then 6 ^
        // 3 = 5.
        case PutAction::Xor:
            changed_ |= blitRows(dst, width_, sprite, [m](uint8_t d, uint8_t s) -> uint8_t { return (d ^ s) & m; });
            break;
    }
    work_.pixelsWritten += static_cast<long>(sprite.pixels.size());
    commitChanges();
}

}  // namespace svc
