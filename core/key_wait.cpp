#include "core/key_wait.h"

#include "core/aids.h"

namespace rf {

std::string pollKey(Game& g, KeyWait wait) {
    const auto poll = [&g, wait] { return g.computer ? g.computer->poll(g, wait) : personPoll(g, wait); };
    return g.aids ? g.aids->aroundPoll(g, wait, poll) : poll();
}

std::string personPoll(Game& g, KeyWait wait) { return g.taps ? g.taps->poll(g, wait) : g.svc.pollKey(); }

std::string pollPersonForAnyKey(Game& g) {
    return g.aids ? g.aids->aroundPoll(g, KeyWait::AnyKey, [&g] { return g.svc.pollKey(); }) : g.svc.pollKey();
}

std::string waitForKeyAtMost(Game& g, double seconds) {
    // Reading the clock, the loop is not one that only waits: it is not skipped to the next key.
    const double until = g.svc.secondsSinceStart() + seconds;
    for (;;) {
        std::string key = g.svc.pollKey();
        if (svc::keys::isKeyPress(key)) return key;
        if (g.svc.secondsSinceStart() >= until) return "";
    }
}

std::string waitForAnyKey(Game& g) {
    for (;;) {
        std::string key = pollKey(g, KeyWait::AnyKey);
        if (svc::keys::isKeyPress(key)) return key;
    }
}

}  // namespace rf
