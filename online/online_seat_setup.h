#pragma once
// From the command line's --host/--join/--server to a claimed seat: the room code checked (or
// drawn and printed), the broker chosen, the seat claimed before the intro.
#include <memory>
#include <optional>
#include <string>

#include "online/mqtt_link.h"

namespace online {

// Throws SeatRefused with the player's message (a bad code or URL too). A drawn code is printed
// on standard output.
std::unique_ptr<MqttLink> claimSeat(const SeatRequest& request);

}  // namespace online
