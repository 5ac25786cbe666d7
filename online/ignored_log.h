#pragma once
// The lines a seat writes on standard error for the messages it turned away. A stranger who knows
// the room code can send thousands a second: the first lines are written in full (what was sent
// and why it was refused), the rest only counted, in one line at most every ten seconds.
#include <ostream>
#include <string>

namespace online {

class IgnoredLog {
public:
    explicit IgnoredLog(std::ostream& out) : out_(out) {}
    // A message on `topic` turned away for `why`, at wall time `now` (seconds).
    void note(const std::string& topic, const std::string& why, double now);

    static constexpr int kShownInFull = 50;
    static constexpr double kCountEvery = 10;

private:
    std::ostream& out_;
    long long noted_ = 0;
    long long uncounted_ = 0;  // turned away since the last line
    double lastLine_ = 0;
};

}  // namespace online
