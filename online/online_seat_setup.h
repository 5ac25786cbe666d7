#pragma once
// From the command line's --host/--join/--server/--opening to a claimed seat: the invite checked
// (or drawn and printed), the broker chosen, the seat claimed before the intro.
#include <memory>
#include <optional>
#include <string>

#include "online/mqtt_link.h"

namespace online {

// Throws SeatRefused with the player's message (a bad invite or URL too). The invite of a host is
// printed on standard output, with the friend's command.
std::unique_ptr<MqttLink> claimSeat(const SeatRequest& request);

}  // namespace online
