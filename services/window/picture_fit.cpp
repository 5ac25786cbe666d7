/*
 * Computes the picture's rectangle from sizes alone, with no state. fitPicture() tries
 * integerFactors() when whole factors are asked for and falls back to largestOfAspect() when none
 * fit. isScanline() works on the enlarged rows by themselves.
 */
#include "services/window/picture_fit.h"

#include <algorithm>
#include <cmath>

namespace svc {
namespace {

// The largest rectangle of w:h that fits in the output, centred.
PictureRect largestOfAspect(int outWidth, int outHeight, long w, long h) {
    long pw = outWidth, ph = outHeight;
    // Cross-multiplied to compare the shapes without fractions: for 4:3 in 1920 x 1080, 5760 >
    // 4320, so the height limits and the width becomes 1440, with 240 left on each side.
    if (pw * h > ph * w)
        pw = ph * w / h;
    else
        ph = pw * h / w;
    return PictureRect{static_cast<int>((outWidth - pw) / 2), static_cast<int>((outHeight - ph) / 2),
                       static_cast<int>(pw), static_cast<int>(ph)};
}

}  // namespace

Factors integerFactors(int outWidth, int outHeight, int width, int height, Aspect aspect) {
    if (width <= 0 || height <= 0) return Factors{0, 0};
    const int mostX = std::max(outWidth, 0) / width, mostY = std::max(outHeight, 0) / height;
    if (mostX < 1 || mostY < 1) return Factors{0, 0};
    if (aspect == Aspect::Square) return Factors{std::min(mostX, mostY), std::min(mostX, mostY)};
    Factors best{0, 0};
    // Below any real coverage, so the first pair tried is taken.
    long bestCovered = -1;
    double bestError = 0;
    for (int fx = 1; fx <= mostX; ++fx)
        for (int fy = 1; fy <= mostY; ++fy) {
            const long w = static_cast<long>(fx) * width, h = static_cast<long>(fy) * height;
            const long covered = std::min(w * 3, h * 4);  // the width of the 4:3 picture inside, times 3
            // The logarithm is 0 at exactly 4:3 and weighs too wide and too narrow alike. For 320
            // x 200 in 1280 x 1200, 4 x 5 and 4 x 6 both cover 3840; 4 x 5 wins with a ratio of
            // 0.96 against 0.8.
            const double error = std::fabs(std::log(static_cast<double>(w * 3) / static_cast<double>(h * 4)));
            if (covered > bestCovered || (covered == bestCovered && error < bestError)) {
                best = Factors{fx, fy};
                bestCovered = covered;
                bestError = error;
            }
        }
    return best;
}

PictureRect fitPicture(int outWidth, int outHeight, int width, int height, DisplayFit fit) {
    if (outWidth <= 0 || outHeight <= 0 || width <= 0 || height <= 0) return PictureRect{0, 0, 0, 0};
    if (fit.scaling == Scaling::Integer) {
        if (const Factors f = integerFactors(outWidth, outHeight, width, height, fit.aspect); f.x > 0) {
            const int w = f.x * width, h = f.y * height;
            return PictureRect{(outWidth - w) / 2, (outHeight - h) / 2, w, h};
        }
    }
    return fit.aspect == Aspect::Square ? largestOfAspect(outWidth, outHeight, width, height)
                                        : largestOfAspect(outWidth, outHeight, 4, 3);
}

bool isScanline(int y, int rows, int pictureHeight) {
    if (pictureHeight <= 0 || rows < 2 * pictureHeight || y < 0 || y >= rows) return false;
    // The row is a scanline when the next one shows another picture row. With 200 rows shown on
    // 500, output rows 0 to 2 show picture row 0 and rows 3 and 4 show row 1, so 2 and 4 are
    // scanlines.
    return y + 1 == rows ||
           static_cast<long>(y + 1) * pictureHeight / rows != static_cast<long>(y) * pictureHeight / rows;
}

}  // namespace svc
