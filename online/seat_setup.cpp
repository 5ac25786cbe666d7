#include "online/seat_setup.h"

#include <cstdlib>

#include "online/protocol.h"
#include "online/room_code.h"
#include "online/server_url.h"

namespace online {

SeatSetup seatSetupOf(const SeatRequest& request) {
    SeatSetup setup;
    setup.side = request.host ? 1 : 2;
    setup.server = chosenServer(request.server, std::getenv("RUMBLEFORT_SERVER"));
    try {
        (void)parseServerUrl(setup.server);
    } catch (const std::invalid_argument& e) {
        throw BadSeatRequest(e.what());
    }
    if (request.code) {
        const std::optional<std::string> code = normalRoomCode(*request.code);
        if (!code)
            throw BadSeatRequest("room code " + quoted(*request.code) +
                                 ": expected eight letters and digits such as K7QM-2XWD");
        setup.code = *code;
    } else {
        try {
            setup.code = newRoomCode();
        } catch (const std::runtime_error& e) {
            throw SeatRefused(std::string("online: ") + e.what());
        }
    }
    return setup;
}

std::string sideTakenMessage(const SeatSetup& setup) {
    return setup.side == 1 ? "online: room " + setup.code + " already has its host (side 1) playing"
                           : "online: room " + setup.code + " already has two players";
}

}  // namespace online
