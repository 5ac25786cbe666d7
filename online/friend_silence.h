#pragma once
// Tells a friend who thinks from one who can no longer answer. A broker tells of a seat that is
// lost by its will, but a broker node lost together with the seat it carried sends none (a
// cluster's node and the player's program on one machine): the friend then still says "here".
// While the seat waits for such a friend and hears nothing new, it probes now and then; a probe
// left unanswered makes the friend count as away, as its will would have, until it speaks again.
#include <optional>
#include <string>

namespace online {

// A friend the seat waits for and has heard nothing new of for this long is probed, and again
// after as long while it stays quiet.
inline constexpr double kQuietProbeSeconds = 20;
// A probe not answered within this long: the friend counts as away from then on.
inline constexpr double kAnswerSeconds = 10;

class FriendSilence {
public:
    // Each poll while the seat waits for a friend who says it is here: whether a probe is due.
    bool probeDue(double now);
    // The probe sent for it, with its nonce.
    void probed(const std::string& nonce, double now);
    // The friend's answer to a probe with `nonce`: only the latest counts (an earlier one may be
    // replayed by anyone who kept it).
    void answered(const std::string& nonce, double now);
    // News from the friend itself: a ply, a ready or a presence it had not said before.
    void heard(double now);
    // The seat waits for nothing, or the friend is not said to be here: it starts over.
    void reset();
    // Since when the friend has not answered, or none.
    std::optional<double> silentSince() const { return silentSince_; }

private:
    std::optional<double> heardAt_;   // the latest news of the friend, or the start of the wait
    std::optional<double> probedAt_;  // the latest probe sent
    std::string nonce_;               // its nonce, until it is answered
    std::optional<double> silentSince_;
};

}  // namespace online
