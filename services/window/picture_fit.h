#pragma once
// Where the screen's picture lands in the window, and the scanline look: plain arithmetic, no SDL.
#include <cstdint>

namespace svc {

// How the picture fills the window: stretched smoothly to the largest size that fits (the default),
// or by whole factors only (--integer-scale); at the period monitor's 4:3 (the default) or with
// square pixels (--aspect square).
enum class Scaling { Smooth, Integer };
enum class Aspect { FourByThree, Square };
struct DisplayFit {
    Scaling scaling = Scaling::Smooth;
    Aspect aspect = Aspect::FourByThree;
};

// A rectangle of the output.
struct PictureRect {
    int x, y, w, h;
    bool operator==(const PictureRect&) const = default;
};

// Whole factors for a picture of width x height in an output of outWidth x outHeight: the pair that
// fits and covers the largest 4:3 picture, the one nearest 4:3 among equals (320 x 200 in
// 1600 x 1200: 5 x 6, exactly 4:3; in 1280 x 1000: 4 x 5); with square pixels one factor for both.
// {0, 0} when not even 1 x 1 fits.
struct Factors {
    int x, y;
    bool operator==(const Factors&) const = default;
};
Factors integerFactors(int outWidth, int outHeight, int width, int height, Aspect aspect);

// The picture's place, centred: the largest rectangle of the aspect that fits, or the whole factors
// (smooth after all when no whole factor fits).
PictureRect fitPicture(int outWidth, int outHeight, int width, int height, DisplayFit fit);

// The light scanline look: output row y of `rows` showing a picture `pictureHeight` rows high is
// a scanline when it is the last of its picture row and the picture is at least twice enlarged;
// a scanline shows each colour channel darkened by a quarter.
bool isScanline(int y, int rows, int pictureHeight);
inline uint8_t scanlineShade(uint8_t channel) { return static_cast<uint8_t>(channel - channel / 4); }

}  // namespace svc
