#pragma once
// A backend whose window is closed at a chosen clock report: how a test ends a program at every
// step of what it does. Keys are never waiting.
#include <string>

#include "services/backend.h"
#include "services/errors.h"

namespace testsupport {

class ClosingBackend : public svc::Backend {
public:
    long closeAt = -1;  // the clock report (from 1) at which the window is closed; -1: never
    long reports = 0;
    double advance(double t, const svc::Screen&) override {
        if (++reports == closeAt) throw svc::ProgramEnd{0};
        return t;
    }
    std::string pollKey(double, const svc::Screen&) override { return ""; }
    void showFatal(const std::string&, svc::Screen&) override {}
    double startTimeOfDay() const override { return 0; }
};

}  // namespace testsupport
