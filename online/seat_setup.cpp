/*
 * Turns what a player typed into the checked setup a connection starts from, and words the
 * messages for two of the refusals. seatSetupOf settles the server list first, then the invite,
 * then, for a host alone, the opening and the draw rules. A step that fails ends the whole call,
 * as BadSeatRequest for bad input or as SeatRefused when no random data can be had.
 */
#include "online/seat_setup.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#include "online/protocol.h"
#include "online/room_code.h"
#include "online/server_list.h"

namespace online {

namespace {

// The number of the host's opening: one of the list at random (the system's secure source, as
// the invite), none for the standard start, or the one asked for.
int openingOf(const std::optional<std::string>& asked, int count) {
    // No choice at all falls through to the draw below, just like random.
    if (asked && *asked == "start") return 0;
    if (asked && *asked != "random") return std::atoi(asked->c_str());
    uint32_t bits = 0;
    if (getentropy(&bits, sizeof bits) != 0) throw SeatRefused("online: no random numbers for the opening");
    // The remainder runs from 0 to count - 1, and the added 1 keeps the draw clear of 0, the
    // standard start: with a count of 10, bits of 23 give 3 + 1 = 4. The count must not be 0.
    return static_cast<int>(bits % static_cast<uint32_t>(count)) + 1;
}

}  // namespace

SeatSetup seatSetupOf(const SeatRequest& request) {
    SeatSetup setup;
    setup.side = request.host ? 1 : 2;
    // Written back without spaces, as the friend's command shows it.
    setup.server = joinedServerList(serverListItems(chosenServer(request.server, std::getenv("RUMBLEFORT_SERVER"))));
    // Parsed only for its checks: the setup keeps the text and the URLs are dropped.
    try {
        (void)parseServerList(setup.server);
    } catch (const std::invalid_argument& e) {
        throw BadSeatRequest(e.what());
    }
    if (request.code) {
        const std::optional<std::string> code = normalRoomCode(*request.code);
        if (!code)
            throw BadSeatRequest("invite " + quoted(*request.code) + ": expected " + std::to_string(kCodeLength) +
                                 " letters and digits in groups of four such as K7QM-2XWD-9PQR-ABCD-EFGH-JKMN-PQRS "
                                 "(case and dashes do not matter)");
        setup.code = *code;
    } else {
        try {
            setup.code = newRoomCode();
        } catch (const std::runtime_error& e) {
            throw SeatRefused(std::string("online: ") + e.what());
        }
    }
    // A joining seat keeps the defaults, 0 and true, whatever its request holds.
    if (request.host) {
        setup.opening = openingOf(request.opening, kLargestOpening);
        setup.draws = request.draws.value_or(true);
    }
    return setup;
}

std::string roomNameOf(const std::string& room) { return room.substr(0, 8); }

std::string sideTakenMessage(const SeatSetup& setup) {
    return setup.side == 1 ? "online: this invite already has its host (side 1) playing"
                           : "online: this invite's room already has two players";
}

std::string noHostMessage(const SeatSetup& setup) {
    return "online: nobody hosts this invite at " + setup.server + " (no host came within " +
           std::to_string(static_cast<int>(setup.noHostSeconds)) +
           " s): check the invite with your friend letter by letter (case and dashes do not matter), that "
           "the host's program is running, and that both of you give the same --server";
}

}  // namespace online
