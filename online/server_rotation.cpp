#include "online/server_rotation.h"

#include <algorithm>
#include <stdexcept>

namespace online {

ServerRotation::ServerRotation(std::vector<ServerUrl> servers) : servers_(std::move(servers)) {
    if (servers_.empty()) throw std::invalid_argument("no broker to connect to");
}

void ServerRotation::answered() { failures_ = 0; }

double ServerRotation::failed() {
    ++failures_;
    at_ = (at_ + 1) % servers_.size();
    // The first round goes through the list at once; each later round waits before it begins.
    if (failures_ % servers_.size() != 0) return 0;
    const size_t rounds = failures_ / servers_.size();
    return std::min(4.0, static_cast<double>(1u << std::min<size_t>(rounds - 1, 2)));
}

}  // namespace online
