#include "services/headless/script_player.h"

namespace svc {

std::string ScriptPlayer::poll(double emulatedSeconds, const std::function<void(const std::string&)>& snap,
                               bool& ranOut) {
    ranOut = false;
    // A wait delays whatever follows it: the next key, a snapshot, or the end of the script.
    while (next_ < script_.size()) {
        const ScriptStep& step = script_[next_];
        if (step.kind == ScriptStep::Kind::Wait) {
            waited_ += step.seconds;
            ++next_;
            continue;
        }
        if (emulatedSeconds < lastKeyRead_ + waited_) return "";
        ++next_;
        if (step.kind == ScriptStep::Kind::Snap) {
            snap(step.name);
            continue;
        }
        lastKeyRead_ = emulatedSeconds;
        waited_ = 0;
        return step.key;
    }
    if (emulatedSeconds < lastKeyRead_ + waited_) return "";
    ranOut = true;
    return "";
}

}  // namespace svc
