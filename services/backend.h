#pragma once
// What the services need from the machine around them: the window (SDL) or the headless runner.
#include <optional>
#include <string>

namespace svc {

class Screen;

class Backend {
public:
    virtual ~Backend() = default;

    // The emulated clock has advanced to `emulatedSeconds` (seconds since the program started).
    // A window backend presents changed frames (at most 70 a second), pumps its events and keeps
    // the emulated clock near the wall clock: it sleeps while the emulated clock is ahead and, when
    // it has fallen behind, returns a later time to skip to. Headless returns the argument.
    virtual double advance(double emulatedSeconds, const Screen& screen) = 0;

    // One keyboard poll at emulated time `emulatedSeconds`: "" when no key is waiting, else the key
    // string. May throw ProgramEnd (window closed, key script ran out).
    virtual std::string pollKey(double emulatedSeconds, const Screen& screen) = 0;

    // A fatal failure: the window shows `message` on screen until a key (or closing); headless does
    // nothing. The caller has already printed it on standard error.
    virtual void showFatal(const std::string& message, Screen& screen) = 0;

    // The emulated time from which the next keyboard poll gets something (a key, a snapshot, the end
    // of a key script), when the backend knows it in advance; the window cannot (a key may come at
    // any moment). Services lets a program that only waits skip the clock on to it.
    virtual std::optional<double> nextInputTime() const { return std::nullopt; }

    // Time of day in seconds at which the emulated clock starts.
    virtual double startTimeOfDay() const = 0;
};

}  // namespace svc
