#pragma once
// The headless machine: no display, never sleeps; the emulated clock alone drives time, and the
// keys come from a key script, one at a time.
#include <string>
#include <vector>

#include "services/backend.h"
#include "services/headless/key_script.h"
#include "services/headless/script_player.h"

namespace svc {

class HeadlessBackend : public Backend {
public:
    HeadlessBackend(KeyScript script, std::string snapshotDir, double startTimeOfDay);

    double advance(double emulatedSeconds, const Screen& screen) override;
    // Writes due snapshots, then gives the next key once its time has come; throws ProgramEnd{3}
    // at the first poll after the script has run out.
    std::string pollKey(double emulatedSeconds, const Screen& screen) override;
    std::string peekKey(double emulatedSeconds, const Screen& screen) override;
    void showFatal(const std::string& message, Screen& screen) override;
    std::optional<double> nextInputTime() const override;
    std::optional<ScreenPoint> takeTap() override { return player_.takeTap(); }
    double startTimeOfDay() const override { return startTimeOfDay_; }

private:
    ScriptPlayer player_;
    std::string snapshotDir_;
    double startTimeOfDay_;
};

// Writes `name`.png (indexed, current palette) and `name`.txt (the text read back) into `dir`.
// Throws ServiceError naming the file when it cannot be written.
void writeSnapshot(const Screen& screen, const std::string& dir, const std::string& name);

}  // namespace svc
