#include "services/pacing.h"

#include <chrono>
#include <ctime>

#include "services/backend.h"

namespace svc {
namespace {

// Pacing: the emulated clock may run this far ahead of the wall clock before the backend sleeps,
// and fall this far behind before it skips forward instead of racing.
constexpr double kAheadLimit = 0.005;
constexpr double kBehindLimit = 0.050;
constexpr double kFrameInterval = 1.0 / 70;    // at most 70 presented frames a second
constexpr double kClockReadInterval = 0.0005;  // emulated seconds between two wall-clock reads
// A waiting loop polls thousands of times a second; these many unchanged refreshes and polls
// tell it from an animation that polls once per step.
constexpr int kIdleRefreshes = 3;
constexpr int kIdlePolls = 8;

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

double sleepBeforeRefresh(long long refresh, double wallSeconds) {
    const double due = static_cast<double>(refresh) / kRefreshRate;
    return due > wallSeconds ? due - wallSeconds : 0;
}

bool mayWaitForEvents(int unchangedRefreshes, int pollsUnchanged, bool screenChanged, bool keyWaiting) {
    return unchangedRefreshes >= kIdleRefreshes && pollsUnchanged >= kIdlePolls && !screenChanged && !keyWaiting;
}

double localTimeOfDay() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    const double fraction = std::chrono::duration<double>(now - std::chrono::system_clock::from_time_t(t)).count();
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction;
}

}  // namespace svc
