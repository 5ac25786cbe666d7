#include "online/online_seat_setup.h"

#include <iostream>

namespace online {

std::unique_ptr<MqttLink> claimSeat(const SeatRequest& request) {
    const SeatSetup setup = seatSetupOf(request);
    auto link = std::make_unique<MqttLink>(setup);
    // The first line of standard output: the invite and the friend's whole command. The invite is
    // the room's only secret: send it the way you would send a password.
    if (request.host)
        std::cout << "Invite: " << setup.code << "  (your friend plays: rumblefort --join " << setup.code
                  << (request.server ? " --server " + setup.server : std::string()) << ")" << std::endl;
    return link;
}

}  // namespace online
