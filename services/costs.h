#pragma once
// What each service call costs on the emulated period PC, in seconds of emulated time.
// Every service call charges kCallOverhead plus its own per-unit costs; the emulated clock
// (secondsSinceMidnight) advances by exactly these amounts. Tune pacing here and nowhere else.

namespace svc::costs {

inline constexpr double kCallOverhead = 20e-6;    // any service call
inline constexpr double kPixelWrite = 1.0e-6;     // each pixel drawn (setPixel, lines, fills, blits)
inline constexpr double kPixelRead = 1.0e-6;      // each pixel read (readPixel, captureSprite, fills)
inline constexpr double kCharPrinted = 40e-6;     // each character cell printed
inline constexpr double kScroll = 2e-3;           // scrolling the text area by one row
inline constexpr double kModeSwitch = 50e-3;      // setScreenMode
inline constexpr double kClearScreen = 10e-3;     // clearScreen
inline constexpr double kKeyPoll = 30e-6;         // pollKey, on top of the overhead
inline constexpr double kClockRead = 30e-6;       // secondsSinceMidnight, on top of the overhead
inline constexpr double kRandom = 10e-6;          // randomUnit
inline constexpr double kNumberRead = 200e-6;     // readNumber
inline constexpr double kNumberWritten = 200e-6;  // writeNumber
inline constexpr double kFileOpenClose = 5e-3;    // openTextFile, closeFile
inline constexpr double kEmptyLoopPass = 7e-6;    // one pass of an empty counting loop (delayUnits)

}  // namespace svc::costs
