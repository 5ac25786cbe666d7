#include "services/pacing.h"

namespace svc {
namespace {

// Pacing: the emulated clock may run this far ahead of the wall clock before the backend sleeps,
// and fall this far behind before it skips forward instead of racing.
constexpr double kAheadLimit = 0.005;
constexpr double kBehindLimit = 0.050;
constexpr double kFrameInterval = 1.0 / 70;    // at most 70 presented frames a second
constexpr double kClockReadInterval = 0.0005;  // emulated seconds between two wall-clock reads

}  // namespace

double pacingSleep(double emulatedSeconds, double wallSeconds) {
    const double ahead = emulatedSeconds - wallSeconds;
    return ahead > kAheadLimit ? ahead : 0;
}

double pacingSkip(double emulatedSeconds, double wallSeconds) {
    return emulatedSeconds < wallSeconds - kBehindLimit ? wallSeconds : emulatedSeconds;
}

bool frameDue(bool changed, double lastPresent, double wallSeconds) {
    return changed && (lastPresent < 0 || wallSeconds - lastPresent >= kFrameInterval);
}

bool wallClockReadDue(double emulatedSeconds, double lastRead) {
    const double since = emulatedSeconds - lastRead;
    return lastRead < 0 || since < 0 || since >= kClockReadInterval;
}

}  // namespace svc
