#pragma once
// Which broker of the list a seat tries next: the first at the start; after a connection is lost
// or a try gets no answer, the next one, round the list. A round of tries that all failed waits a
// little longer before the next round (1, 2, then 4 s), so a cluster that is down is not hammered.
#include <cstddef>
#include <vector>

#include "online/server_url.h"

namespace online {

class ServerRotation {
public:
    explicit ServerRotation(std::vector<ServerUrl> servers);

    const ServerUrl& current() const { return servers_[at_]; }
    size_t size() const { return servers_.size(); }
    // The current broker answered: a later loss begins a new round of tries from the next one.
    void answered();
    // The current broker failed (refused, no answer, the connection lost): moves to the next and
    // says how many seconds to wait before trying it.
    double failed();
    // Whether every broker has been tried, without an answer, since the start or the last answer.
    bool allFailed() const { return failures_ >= servers_.size(); }

private:
    std::vector<ServerUrl> servers_;
    size_t at_ = 0;
    size_t failures_ = 0;  // tries without an answer since the last answer
};

}  // namespace online
