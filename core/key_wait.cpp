#include "core/key_wait.h"

namespace rf {

std::string waitForAnyKey(Game& g) {
    for (;;) {
        std::string key = g.svc.pollKey();
        if (svc::keys::isKeyPress(key)) return key;
    }
}

}  // namespace rf
