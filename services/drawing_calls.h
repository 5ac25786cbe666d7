#pragma once
// The drawing calls, declared once for both classes that have them: `Screen` (the raster, which
// does the work) and `Services` (which charges the emulated clock for the work and otherwise hands
// the call on). SVC_DRAWING_CALLS(X) expands X once per call:
//     X(result, name, (parameters), (arguments), base cost, qualifier of the Screen's call)
// The base cost is what the services charge on top of the call overhead and the screen's work
// (services/costs.h); the qualifier is `const` where the raster only reads.
//
// What the calls do:
// - setScreenMode clears, sets the default palette, the cursor (1,1) and text colour 15;
//   clearScreen paints colour 0 everywhere and puts the cursor at (1,1); locateText is 1-based.
// - printText: text reaching the right edge continues on the next row; a line end on the bottom
//   row scrolls the text area when the next character comes. Cells drawn and scrolls count as work.
// - The graphics calls round reals to the nearest pixel, ties to even, and clip; readPixel gives 0
//   for a point off the screen. captureSprite and blitSprite throw ServiceError when the rectangle
//   or the placed sprite leaves the screen.
#include <cstdint>
#include <optional>
#include <string>

#include "services/types.h"

namespace svc {

// Optional arc of drawCircle: angles in radians, counter-clockwise from 3 o'clock as seen on screen.
struct Arc {
    double start;
    double end;
};

}  // namespace svc

// clang-format off
#define SVC_DRAWING_CALLS(X)                                                                                     \
    X(void, setScreenMode, (ScreenMode mode), (mode), costs::kModeSwitch, )                                      \
    X(void, clearScreen, (), (), costs::kClearScreen, )                                                          \
    X(void, setTextColor, (double colour), (colour), 0, )                                                        \
    X(void, locateText, (double row, double column), (row, column), 0, )                                         \
    X(void, printText, (const std::string& text, PrintEnd ending = PrintEnd::LineEnd), (text, ending), 0, )      \
    X(void, printNumber, (float value, PrintEnd ending = PrintEnd::LineEnd), (value, ending), 0, )               \
    X(void, printNumber, (int32_t value, PrintEnd ending = PrintEnd::LineEnd), (value, ending), 0, )             \
    X(void, setPixel, (double x, double y, double colour), (x, y, colour), 0, )                                  \
    X(int, readPixel, (double x, double y), (x, y), 0, const)                                                    \
    X(void, drawLine, (double x1, double y1, double x2, double y2, double colour), (x1, y1, x2, y2, colour), 0, ) \
    X(void, drawBox, (double x1, double y1, double x2, double y2, double colour), (x1, y1, x2, y2, colour), 0, )  \
    X(void, fillBox, (double x1, double y1, double x2, double y2, double colour), (x1, y1, x2, y2, colour), 0, )  \
    X(void, drawCircle,                                                                                          \
      (double cx, double cy, double radius, double colour, std::optional<Arc> arc = {},                          \
       std::optional<double> aspect = {}),                                                                       \
      (cx, cy, radius, colour, arc, aspect), 0, )                                                                \
    X(void, floodFill, (double x, double y, double paint, std::optional<double> border = {}),                    \
      (x, y, paint, border), 0, )                                                                                \
    X(SpriteImage, captureSprite, (double x1, double y1, double x2, double y2), (x1, y1, x2, y2), 0, const)      \
    X(void, blitSprite, (double x, double y, const SpriteImage& sprite, PutAction action), (x, y, sprite, action), 0, )
// clang-format on
