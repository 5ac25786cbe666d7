/*
 * Turns a seat request into a connected link. The host's code is printed only after the link is
 * built, so a refused seat prints none.
 */
#include "online/online_seat_setup.h"

#include <iostream>

namespace online {

std::unique_ptr<MqttLink> claimSeat(const SeatRequest& request) {
    const SeatSetup setup = seatSetupOf(request);
    auto link = std::make_unique<MqttLink>(setup);
    if (request.host)
        std::cout << "Room code: " << setup.code << "  (your friend plays: rumblefort --join " << setup.code
                  << (request.server ? " --server " + setup.server : std::string()) << ")" << std::endl;
    return link;
}

}  // namespace online
