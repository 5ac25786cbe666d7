#pragma once
// What a seat's connection starts from, whichever carries it (libmosquitto in the programs, the
// page's WebSocket in the browser): the invite, the side and the broker, checked from what the
// player gave, and the refusal that ends the start.
#include <optional>
#include <stdexcept>
#include <string>

namespace online {

// The seat could not be had: the broker is out of reach, the side is taken, the invite names no
// room with a host. what() is the message for the player.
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
// How long a seat that joins waits for a host before it says that nobody hosts the invite.
inline constexpr double kNoHostSeconds = 30;

struct SeatSetup {
    std::string code;  // the invite, as normalRoomCode writes it
    int side = 1;
    std::string server;  // the URL, or the comma-separated list of URLs, without spaces
    double connectSeconds = kConnectSeconds;
    // The host's: where every game begins (0 the standard start, else the opening's number), and
    // whether the draw rules count. The joiner takes the host's.
    int opening = 0;
    bool draws = true;
    double noHostSeconds = kNoHostSeconds;
};

struct SeatRequest {
    bool host = false;
    std::optional<std::string> code;     // as typed; none with --host: a new one is drawn
    std::optional<std::string> server;   // --server, else $RUMBLEFORT_SERVER, else the default
    std::optional<std::string> opening;  // the host's --opening: start, random or N; none: random
    std::optional<bool> draws;           // the host's --draws; none: the draw rules count
};

// The setup of a request: the invite checked (or drawn), the URL checked, the host's opening
// drawn. Throws BadSeatRequest for a bad invite or URL, SeatRefused when none can be drawn.
SeatSetup seatSetupOf(const SeatRequest& request);

// Why a side cannot be had while its holder is here, for SeatRefused.
std::string sideTakenMessage(const SeatSetup& setup);
// The room's name for the screen and the game files: the first digits of its id, nothing of the invite.
std::string roomNameOf(const std::string& room);
// What the player of a seat that found no host within noHostSeconds reads.
std::string noHostMessage(const SeatSetup& setup);

}  // namespace online
