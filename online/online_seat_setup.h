#pragma once
// From the command line's --host/--join/--server to a claimed seat: the room code checked (or
// drawn and printed), the broker chosen, the seat claimed before the intro.
#include <memory>
#include <optional>
#include <string>

#include "online/mqtt_link.h"

namespace online {

struct SeatRequest {
    bool host = false;
    std::optional<std::string> code;    // as typed; none with --host: a new one is drawn
    std::optional<std::string> server;  // --server, else $RUMBLEFORT_SERVER, else the default
};

// Throws SeatRefused with the player's message (a bad code or URL too). A drawn code is printed
// on standard output.
std::unique_ptr<MqttLink> claimSeat(const SeatRequest& request);

}  // namespace online
