#include "services/window/pacing.h"

#include "services/backend.h"

namespace svc {
namespace {

// The emulated clock may fall this far behind the wall clock before it skips forward.
constexpr double kBehindLimit = 0.050;
// A waiting loop polls thousands of times a second; these many unchanged refreshes and polls
// tell it from an animation that polls once per step.
constexpr int kIdleRefreshes = 3;
constexpr int kIdlePolls = 8;

}  // namespace

double sleepBeforeRefresh(long long refresh, double wallSeconds) {
    const double due = static_cast<double>(refresh) / kRefreshRate;
    return due > wallSeconds ? due - wallSeconds : 0;
}

double pacingSkip(double emulatedSeconds, double wallSeconds) {
    return emulatedSeconds < wallSeconds - kBehindLimit ? wallSeconds : emulatedSeconds;
}

bool mayWaitForEvents(int unchangedRefreshes, int pollsUnchanged, bool screenChanged, bool keyWaiting) {
    return unchangedRefreshes >= kIdleRefreshes && pollsUnchanged >= kIdlePolls && !screenChanged && !keyWaiting;
}

}  // namespace svc
