/*
 * Times a friend's silence from the caller's clock: probeDue() both asks for probes and notices an
 * unanswered one, so it must be polled.
 */
#include "online/friend_silence.h"

namespace online {

bool FriendSilence::probeDue(double now) {
    if (!heardAt_) heardAt_ = now;  // the wait begins
    // Counted from the deadline, not the poll: a probe at 20 found unanswered at 31 gives 30.
    // Later probes leave that time alone.
    if (probedAt_ && !nonce_.empty() && !silentSince_ && now - *probedAt_ > kAnswerSeconds)
        silentSince_ = *probedAt_ + kAnswerSeconds;
    if (now - *heardAt_ < kQuietProbeSeconds) return false;
    return !probedAt_ || now - *probedAt_ >= kQuietProbeSeconds;
}

void FriendSilence::probed(const std::string& nonce, double now) {
    probedAt_ = now;
    nonce_ = nonce;
}

void FriendSilence::answered(const std::string& nonce, double now) {
    if (nonce_.empty() || nonce != nonce_) return;
    nonce_.clear();
    heard(now);
}

void FriendSilence::heard(double now) {
    heardAt_ = now;
    nonce_.clear();  // a probe out now needs no answer
    silentSince_.reset();
}

void FriendSilence::reset() { *this = FriendSilence(); }

}  // namespace online
