#include "core/key_wait.h"

namespace rf {

std::string pollKey(Game& g, KeyWait wait) { return g.computer ? g.computer->poll(g, wait) : g.svc.pollKey(); }

std::string waitForAnyKey(Game& g) {
    for (;;) {
        std::string key = pollKey(g, KeyWait::AnyKey);
        if (svc::keys::isKeyPress(key)) return key;
    }
}

}  // namespace rf
