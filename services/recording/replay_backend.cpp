#include "services/recording/replay_backend.h"

#include <utility>

namespace svc {

ReplayBackend::ReplayBackend(Backend& inner, KeyScript script, double startTimeOfDay)
    : inner_(inner), player_(std::move(script)), startTimeOfDay_(startTimeOfDay) {}

double ReplayBackend::advance(double emulatedSeconds, const Screen& screen) {
    const double now = inner_.advance(emulatedSeconds, screen);
    return playing_ ? emulatedSeconds : now;
}

std::string ReplayBackend::pollKey(double emulatedSeconds, const Screen& screen) {
    // The window is polled all the same: it shows the frames and may be closed. While the script
    // plays it only peeks: a poll that slept in the window's event wait would hold the next key up.
    const std::string typed =
        playing_ ? inner_.peekKey(emulatedSeconds, screen) : inner_.pollKey(emulatedSeconds, screen);
    if (!playing_) return typed;
    bool ranOut = false;
    const std::string key = player_.poll(
        emulatedSeconds, [](const std::string&) {}, ranOut);
    if (!ranOut) return key;
    playing_ = false;
    return typed;
}

}  // namespace svc
