#pragma once
// Records a run as a key script: wraps any backend and writes every key the program reads, with
// the emulated time since the previous key as a `wait`, so that the script typed by a headless
// run (with the same start time) reaches the same screens. The script is written and flushed key
// by key, so a crash keeps everything played up to it.
#include <cstdio>
#include <optional>
#include <string>

#include "services/backend.h"

namespace svc {

class RecordingBackend : public Backend {
public:
    // Writes `header` (comment lines) first. `out` stays owned by the caller and open while this
    // backend lives. The program's clock starts at `startTimeOfDay`, whatever `inner` says.
    RecordingBackend(Backend& inner, std::FILE* out, std::string outName, double startTimeOfDay,
                     const std::string& header);

    // The emulated clock never skips forward while recording (a headless replay could not follow);
    // after a stall the program catches up with the wall clock instead.
    double advance(double emulatedSeconds, const Screen& screen) override;
    std::string pollKey(double emulatedSeconds, const Screen& screen) override;
    void showFatal(const std::string& message, Screen& screen) override { inner_.showFatal(message, screen); }
    void wake() override { inner_.wake(); }
    // A recorded headless run lets its idle waits be skipped as it would unrecorded.
    std::optional<double> nextInputTime() const override { return inner_.nextInputTime(); }
    double startTimeOfDay() const override { return startTimeOfDay_; }

private:
    Backend& inner_;
    std::FILE* out_;
    std::string outName_;
    double startTimeOfDay_;
    double lastKeyRead_ = 0;   // emulated time of the previous key (0: the start), as a replay counts
    double previousPoll_ = 0;  // emulated time of the previous poll
    bool ended_ = false;

    void write(const std::string& line);
    // The wait that brings a replay's next input to `emulatedSeconds`: exactly to `due` when the
    // recorded backend knew it, so that a replay skips its idle waits as the run did.
    std::string waitFor(double emulatedSeconds, std::optional<double> due) const;
    void recordEnd(double emulatedSeconds, std::optional<double> due);  // the wait up to where the run ended
};

// The seconds to write after `wait` so that a replay, which gives the next key at the first poll
// at or after lastKeyRead + wait, gives it at the poll at `keyPoll` and not at the poll before it
// (at `previousPoll`): the shortest plain decimal whose value w has previousPoll < lastKeyRead + w
// <= keyPoll in the replay's own arithmetic, well inside that interval where one is.
std::string waitText(double lastKeyRead, double previousPoll, double keyPoll);
// The shortest plain decimal w with lastKeyRead + w == due exactly, if there is one.
std::optional<std::string> exactWaitText(double lastKeyRead, double due);

}  // namespace svc
