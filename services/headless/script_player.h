#pragma once
// Hands out the keys of a key script one at a time, each at the first keyboard poll at or after
// its time, and the snapshots at the poll after the key before them. Used by the headless backend
// and by a replay in the window.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <utility>

#include "services/backend.h"
#include "services/headless/key_script.h"

namespace svc {

class ScriptPlayer {
public:
    explicit ScriptPlayer(KeyScript script) : script_(std::move(script)) {}

    // One keyboard poll at `emulatedSeconds`: the key due now, or "". Calls `snap` with the name of
    // each snapshot due. Sets `ranOut` (and returns "") once the script has run out and its last
    // wait has passed.
    // A peek (the computer's look at the keyboard) never comes to a tap: taps wait for a poll of
    // the person's.
    std::string poll(double emulatedSeconds, const std::function<void(const std::string&)>& snap, bool& ranOut,
                     bool peek = false);

    // The emulated time from which the next poll gets something (a key, a snapshot, the end).
    double nextInputTime() const;

    // The tap the last poll came to (that poll gave ""), once; a tap not taken before the next
    // poll is dropped, as the browser's are.
    std::optional<ScreenPoint> takeTap() { return std::exchange(tap_, std::nullopt); }

private:
    KeyScript script_;
    size_t next_ = 0;
    double lastKeyRead_ = 0;  // emulated time the previous key was read (0: the start)
    double waited_ = 0;       // sum of the waits since then
    std::optional<ScreenPoint> tap_;
};

}  // namespace svc
