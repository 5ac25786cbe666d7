#pragma once
// Plays a key script in the window at its recorded pace: the keys come from the script as in a
// headless run, while the window shows the game and keeps to the wall clock. Keys typed meanwhile
// are dropped; once the script has run out the keyboard is the player's again.

#include "services/backend.h"
#include "services/headless/script_player.h"

namespace svc {

class ReplayBackend : public Backend {
public:
    // The program's clock starts at `startTimeOfDay` (the recorded run's), whatever `inner` says.
    ReplayBackend(Backend& inner, KeyScript script, double startTimeOfDay);

    // While the script plays, the emulated clock never skips forward, so that the keys meet the
    // program where they met it when it was recorded.
    double advance(double emulatedSeconds, const Screen& screen) override;
    std::string pollKey(double emulatedSeconds, const Screen& screen) override;
    void showFatal(const std::string& message, Screen& screen) override { inner_.showFatal(message, screen); }
    void wake() override { inner_.wake(); }
    double startTimeOfDay() const override { return startTimeOfDay_; }
    bool playing() const { return playing_; }

private:
    Backend& inner_;
    ScriptPlayer player_;
    double startTimeOfDay_;
    bool playing_ = true;
};

}  // namespace svc
