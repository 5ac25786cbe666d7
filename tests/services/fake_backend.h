#pragma once
// A backend for tests: hands out scripted keys, records the clock reports, optionally jumps ahead.
#include <deque>
#include <string>
#include <vector>

#include "services/backend.h"
#include "services/errors.h"
#include "services/screen.h"

namespace svc::test {

class FakeBackend : public Backend {
public:
    std::deque<std::string> keys;    // returned by pollKey in order, then ""
    std::vector<double> advances;    // every time advance was called with
    std::vector<int> seenPixels;     // the colour of screen pixel (1, 1) at each advance
    std::vector<double> polls;       // every time pollKey was called with
    double skipTo = 0;               // advance returns this when it is later than the clock
    double startOfDay = 12 * 3600.0;

    bool endAtNextAdvance = false;   // throws ProgramEnd{0} once, as a closed window does

    double advance(double t, const Screen& screen) override {
        advances.push_back(t);
        seenPixels.push_back(screen.pixel(1, 1));
        if (endAtNextAdvance) {
            endAtNextAdvance = false;
            throw ProgramEnd{0};
        }
        return skipTo > t ? skipTo : t;
    }
    std::string pollKey(double t, const Screen&) override {
        polls.push_back(t);
        if (keys.empty()) return "";
        std::string k = keys.front();
        keys.pop_front();
        return k;
    }
    void showFatal(const std::string&, Screen&) override {}
    double startTimeOfDay() const override { return startOfDay; }
};

}  // namespace svc::test
