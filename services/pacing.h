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

// How long to sleep before showing refresh `refresh` (refreshCount, services/backend.h): until the
// wall clock reaches its time, none when that has passed already. The emulated clock thus leads by
// less than a frame, and frames come at even intervals.
double sleepBeforeRefresh(long long refresh, double wallSeconds);

// Whether a keyboard poll may block on the display's events: the program polls again and again
// without drawing anything (`pollsUnchanged` polls in a row, `unchangedRefreshes` refreshes in a row
// with no change of the screen at all), the display shows the screen as it is (`screenChanged`
// false) and no key waits. A loop that draws between two polls never blocks, even when it takes
// back what it drew before the poll, nor one that polls once after a long still step.
bool mayWaitForEvents(int unchangedRefreshes, int pollsUnchanged, bool screenChanged, bool keyWaiting);

// The local time of day, in seconds since midnight with their fraction: where a live display's
// emulated clock starts.
double localTimeOfDay();

// How long such a blocked poll sleeps at most when no event comes: two wake-ups a second.
inline constexpr double kIdleWaitSeconds = 0.5;

}  // namespace svc
