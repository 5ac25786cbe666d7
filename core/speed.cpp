#include <cmath>

#include "core/speed.h"

namespace rf {

void calibrateSpeed(Game& g, double seconds) {
    GameState& s = g.state;
    const float start = g.svc.secondsSinceMidnight();
    // The clock drops back to 0 at midnight; every drop adds a day, so the loop always ends
    // after two seconds, also when the measurement spans midnight.
    double dayOffset = 0;
    float previous = start;
    double now = start;
    do {
        s.speedFactor = s.speedFactor + 1;
        const float reading = g.svc.secondsSinceMidnight();
        if (reading < previous) dayOffset += 86400.0;
        previous = reading;
        now = reading + dayOffset;
    } while (now <= static_cast<double>(start) + seconds);
    s.speedFactor = s.speedFactor / 14;
    if (seconds != kCalibrationSeconds)
        s.speedFactor = static_cast<float>(s.speedFactor * (kCalibrationSeconds / seconds));
}

void delayUnits(Game& g, double n) {
    const double passes = std::floor(n * g.state.speedFactor);
    if (passes >= 1) g.svc.spendLoopPasses(passes);
}

}  // namespace rf
