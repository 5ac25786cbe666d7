#pragma once
// What a seat's connection starts from, whichever carries it (libmosquitto in the programs, the
// page's WebSocket in the browser): the room, the side and the broker, checked from what the
// player gave, and the refusal that ends the start.
#include <optional>
#include <stdexcept>
#include <string>

namespace online {

// The seat could not be had: the broker is out of reach, or the side is taken. what() is the
// message for the player.
class SeatRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The request itself cannot be used: a malformed room code or broker address, a bad value of the
// command line like any other (exit status 2, where a refusal of the seat is 1).
class BadSeatRequest : public SeatRefused {
public:
    using SeatRefused::SeatRefused;
};

// A friend away longer than this has left for good: the game is given up.
inline constexpr double kComebackSeconds = 300;
// How long the start waits for the broker's answers.
inline constexpr double kConnectSeconds = 5;
// A sync not back after this long is sent again (the broker may have dropped it).
inline constexpr double kSyncAgainSeconds = 0.5;

struct SeatSetup {
    std::string code;  // the room, as normalRoomCode writes it
    int side = 1;
    std::string server;  // the URL as given, for messages
    double connectSeconds = kConnectSeconds;
};

struct SeatRequest {
    bool host = false;
    std::optional<std::string> code;    // as typed; none with --host: a new one is drawn
    std::optional<std::string> server;  // --server, else $RUMBLEFORT_SERVER, else the default
};

// The setup of a request: the code checked (or drawn), the URL checked. Throws BadSeatRequest for
// a bad code or URL, SeatRefused when no code can be drawn.
SeatSetup seatSetupOf(const SeatRequest& request);

// Why a side cannot be had while its holder is here, for SeatRefused.
std::string sideTakenMessage(const SeatSetup& setup);

}  // namespace online
