/*
 * Plays a key script against emulated time, each step falling due at the last key or tap's read
 * time plus the waits since. poll consumes steps up to one key or tap; a tap returns an empty
 * string and is kept for takeTap. nextInputTime works out the same due time without consuming
 * anything.
 */
#include "services/headless/script_player.h"

namespace svc {

std::string ScriptPlayer::poll(double emulatedSeconds, const std::function<void(const std::string&)>& snap,
                               bool& ranOut, bool peek) {
    ranOut = false;
    tap_.reset();
    // A wait delays whatever follows it: the next key, a snapshot, or the end of the script.
    while (next_ < script_.size()) {
        const ScriptStep& step = script_[next_];
        if (step.kind == ScriptStep::Kind::Wait) {
            waited_ += step.seconds;
            ++next_;
            continue;
        }
        if (emulatedSeconds < lastKeyRead_ + waited_) return "";
        if (peek && step.kind == ScriptStep::Kind::Tap) return "";
        ++next_;
        if (step.kind == ScriptStep::Kind::Snap) {
            snap(script_.snapName(step));
            continue;
        }
        // Timing restarts from the actual poll, so a key due at 2.0 but read at 2.3 with a 0.5
        // wait after it makes the next due at 2.8.
        lastKeyRead_ = emulatedSeconds;
        waited_ = 0;
        if (step.kind == ScriptStep::Kind::Tap) {
            tap_ = ScreenPoint{step.tap.x, step.tap.y};
            return "";
        }
        return step.key();
    }
    if (emulatedSeconds < lastKeyRead_ + waited_) return "";
    ranOut = true;
    return "";
}

double ScriptPlayer::nextInputTime() const {
    double due = lastKeyRead_ + waited_;
    for (size_t k = next_; k < script_.size() && script_[k].kind == ScriptStep::Kind::Wait; ++k)
        due += script_[k].seconds;
    return due;
}

}  // namespace svc
