#pragma once
// The one backend of the tests: keys from a list, the clock as the test wants it, and a record of
// what the services asked for.
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "services/backend.h"
#include "services/errors.h"
#include "services/screen.h"

namespace rftest {

class ScriptedBackend : public svc::Backend {
public:
    explicit ScriptedBackend(double startOfDay = 12 * 3600.0) : timeOfDay(startOfDay) {}

    // --- keys ---
    std::deque<std::string> keys;  // handed out one a poll, in order; "" entries are empty polls
    // When the keys have run out: true ends the program as a headless run does (ProgramEnd{3}),
    // false gives "" for ever.
    bool endWhenKeysRunOut = true;

    // --- the clock ---
    double timeOfDay;  // the time of day the emulated clock starts at
    // Emulated seconds after which the run ends (ProgramEnd{98}), so that a loop that never ends
    // fails its test instead of hanging it.
    double timeLimit = 3600.0;
    double skipTo = 0;                       // advance returns this when it is later than the clock
    double skipSeconds = 0;                  // added once to the emulated clock at the next advance
    std::map<size_t, double> skipAfterPoll;  // poll number (from 0) -> seconds that pass after it
    bool endAtNextAdvance = false;           // throws ProgramEnd{0} once, as a closed window does
    // The window is closed at this advance (from 1, counted in `advances`): ProgramEnd{0}. Tests
    // end a program at every step of what it does with it; -1: never.
    long closeAtAdvance = -1;
    long advanceCount() const { return static_cast<long>(advances.size()); }

    // --- what happened ---
    std::vector<double> advances;   // the time of every advance
    std::vector<double> pollTimes;  // the time of every poll
    size_t polls() const { return pollTimes.size(); }
    bool keepScreensAtKeys = false;          // when set, screensAtKeys gets a copy of the screen
    std::vector<svc::Screen> screensAtKeys;  // at every key press handed out
    // Called at every advance, and at every poll before the key is handed out.
    std::function<void(double, const svc::Screen&)> onAdvance;
    std::function<void(const svc::Screen&, const std::string& key)> onPoll;

    // --- saves ---
    std::vector<std::string> saved;  // the files of every finished save, in order
    std::string storageRefuses;      // when set, every finished save is refused with this reason

    double advance(double emulatedSeconds, const svc::Screen& screen) override;
    std::string pollKey(double emulatedSeconds, const svc::Screen& screen) override;
    // A peek is a poll that a window would never let sleep; counted apart as well.
    size_t peeks = 0;
    std::string peekKey(double emulatedSeconds, const svc::Screen& screen) override {
        ++peeks;
        return pollKey(emulatedSeconds, screen);
    }
    void showFatal(const std::string&, svc::Screen&) override {}
    double startTimeOfDay() const override { return timeOfDay; }
    // A refusal as a browser's storage without room gives it: ServiceError(first file, reason).
    void filesSaved(const std::vector<std::string>& names) override;
};

}  // namespace rftest
