/*
 * Keeps two records by topic: the text still awaited from the store, and the last text sent. The
 * first goes once its copy is back; the second stays, so that own() still knows later copies.
 */
#include "online/echo_watch.h"

#include <algorithm>

namespace online {

namespace {

constexpr double kFirstPause = 1, kLongestPause = 8;

}  // namespace

void EchoWatch::sent(const std::string& topic, const std::string& text, double now) {
    awaited_[topic] = Awaited{text, now + kFirstPause, kFirstPause, false};
    last_[topic] = text;
}

void EchoWatch::wiped(const std::string& topic) {
    awaited_.erase(topic);
    last_.erase(topic);
}

bool EchoWatch::own(const std::string& topic, const std::string& text) const {
    const auto it = last_.find(topic);
    return it != last_.end() && it->second == text;
}

void EchoWatch::stored(const std::string& topic, const std::string& text) {
    const auto it = awaited_.find(topic);
    if (it != awaited_.end() && it->second.text == text) awaited_.erase(it);
}

// For a message sent at 0 and polled on time: fetched at 1, then sent again and fetched at 3, 7,
// 15 and every 8 s after.
EchoWatch::Due EchoWatch::due(double now) {
    Due out;
    for (auto& [topic, a] : awaited_) {
        if (a.at > now) continue;
        if (a.fetched) out.sendAgain.emplace_back(topic, a.text);
        out.fetch.push_back(topic);
        a.fetched = true;
        a.pause = std::min(kLongestPause, 2 * a.pause);
        a.at = now + a.pause;
    }
    return out;
}

}  // namespace online
