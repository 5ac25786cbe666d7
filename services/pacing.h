#pragma once
// Pacing of the emulated clock against the wall clock, shared by the backends that show a live
// display (window, browser).

namespace svc {

// Times are seconds since the start.
// How long to sleep: the whole lead when the emulated clock is more than 5 ms ahead, else 0.
double pacingSleep(double emulatedSeconds, double wallSeconds);
// The emulated time to go on with: the wall clock when the emulated one is more than 50 ms behind
// (skip forward instead of racing to catch up), else the emulated time itself.
double pacingSkip(double emulatedSeconds, double wallSeconds);
// Whether to present now: the screen changed since the last frame and the last frame is at least
// 1/70 s old (lastPresent < 0: none yet).
bool frameDue(bool changed, double lastPresent, double wallSeconds);
// Whether to read the wall clock again: a busy poll loop reports the emulated clock 20000 times a
// second, and in between reads half a millisecond apart the emulated clock stands in for it
// (lastRead < 0: never read; an emulated clock that went back reads again).
bool wallClockReadDue(double emulatedSeconds, double lastRead);

}  // namespace svc
