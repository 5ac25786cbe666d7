#pragma once
// How the window keeps the emulated clock with the wall clock and when a keyboard poll may sleep:
// pure functions, so the rules can be tried without a display. Times are seconds since the start.
namespace svc {

// How long to sleep before showing refresh `refresh` (refreshCount): until the wall clock reaches
// its time, none when that has passed already. The emulated clock thus leads by less than a frame.
double sleepBeforeRefresh(long long refresh, double wallSeconds);

// The emulated time to go on with: the wall clock when the emulated one is more than 50 ms behind
// (skip forward instead of racing to catch up), else the emulated time itself.
double pacingSkip(double emulatedSeconds, double wallSeconds);

// Whether a keyboard poll may block on the window's events: the program polls again and again
// without drawing anything (`pollsUnchanged` polls in a row, `unchangedRefreshes` refreshes in a row
// with no change of the screen at all), the window shows the screen as it is (`screenChanged` false)
// and no key waits. A loop that draws between two polls never blocks, even when it takes back what
// it drew before the poll, nor one that polls once after a long still step.
bool mayWaitForEvents(int unchangedRefreshes, int pollsUnchanged, bool screenChanged, bool keyWaiting);

// How long such a blocked poll sleeps at most when no event comes: a few wake-ups a second.
inline constexpr double kIdleWaitSeconds = 0.5;

}  // namespace svc
