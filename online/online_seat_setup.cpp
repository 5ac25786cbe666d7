#include "online/online_seat_setup.h"

#include <cstdlib>
#include <iostream>
#include <stdexcept>

#include "online/room_code.h"

namespace online {

std::unique_ptr<MqttLink> claimSeat(const SeatRequest& request) {
    SeatSetup setup;
    setup.side = request.host ? 1 : 2;
    setup.server = chosenServer(request.server, std::getenv("RUMBLEFORT_SERVER"));
    try {
        (void)parseServerUrl(setup.server);
    } catch (const std::invalid_argument& e) {
        throw SeatRefused(e.what());
    }
    if (request.code) {
        const std::optional<std::string> code = normalRoomCode(*request.code);
        if (!code)
            throw SeatRefused("room code " + quoted(*request.code) +
                              ": expected eight letters and digits such as K7QM-2XWD");
        setup.code = *code;
    } else {
        try {
            setup.code = newRoomCode();
        } catch (const std::runtime_error& e) {
            throw SeatRefused(std::string("online: ") + e.what());
        }
    }
    auto link = std::make_unique<MqttLink>(setup);
    if (request.host)
        std::cout << "Room code: " << setup.code << "  (your friend plays: rumblefort --join " << setup.code
                  << (request.server ? " --server " + setup.server : std::string()) << ")" << std::endl;
    return link;
}

}  // namespace online
