/*
 * Limits what is written about refused messages by counting them and comparing times.
 */
#include "online/ignored_log.h"

#include "online/protocol.h"

namespace online {

void IgnoredLog::note(const std::string& topic, const std::string& why, double now) {
    ++noted_;
    if (noted_ <= kShownInFull) {
        out_ << "rumblefort: online: ignored a message on " << quoted(topic) << ": " << why << std::endl;
        lastLine_ = now;
        return;
    }
    ++uncounted_;
    // Message 51 is reported at once as "1 more message"; later ones add up until a message
    // arrives ten seconds or more after the last line.
    if (noted_ == kShownInFull + 1 || now - lastLine_ >= kCountEvery) {
        out_ << "rumblefort: online: ignored " << uncounted_ << " more message" << (uncounted_ == 1 ? "" : "s")
             << " (the first " << kShownInFull << " are told in full)" << std::endl;
        uncounted_ = 0;
        lastLine_ = now;
    }
}

}  // namespace online
