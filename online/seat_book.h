#pragma once
// What a seat keeps of its room, whichever connection carries the messages (libmosquitto's in the
// programs, the page's in the browser): the room as read so far, the seat's own claim, plies and
// readiness (said again after every reconnect, and again whenever someone wipes or replaces one),
// the probes that tell which seats are there now, and since when the friend has been away. The
// connections seal and open the messages and carry them to and from it.
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/seat_link.h"
#include "online/friend_silence.h"
#include "online/protocol.h"
#include "online/room_view.h"
#include "online/seat_setup.h"

namespace online {

// A seat that waits for its friend and has heard nothing new of it for this long fetches the
// friend's retained messages again (a broker drops what it cannot hand a seat that reads slowly,
// and never sends it again); each fetch the broker answered with nothing new doubles the pause,
// up to the longest.
inline constexpr double kFetchAgainSeconds = 2;
inline constexpr double kFetchAgainLongest = 8;
// A claim from a seat not admitted yet is probed at once, then after pauses that double up to this.
inline constexpr double kProbeLongest = 30;
// How long the start waits for the answers to its probe when a seat of the room says it is here.
inline constexpr double kProbeWaitSeconds = 1.5;

// The filters of every claim and every presence in room `room`.
std::vector<std::string> everyClaimAndPresence(const std::string& room);

// A message for the connection to send: its topic and body; no body: the retained message on the
// topic is wiped (an empty payload).
struct Outgoing {
    std::string topic;
    std::optional<Body> body;
};

class SeatBook {
public:
    // `room`: the room's id; `client`: this seat's client id.
    SeatBook(const SeatSetup& setup, std::string room, std::string client);

    // Reads one message that came on `topic` at wall time `now` (seconds): `text` as it opened,
    // none when it did not open (`empty`: it had no payload, a kept message wiped). The reason it
    // was turned away, none when it was taken (or was a wipe).
    std::optional<std::string> take(const std::string& topic, const std::optional<std::string>& text, bool empty,
                                    double now);
    // The messages the seat owes the room now (answers to probes, its own messages mended), once.
    std::vector<Outgoing> outbox();
    bool synced(const std::string& nonce) const { return view_.synced(nonce); }

    // A probe of the room with `nonce` (its answers admit the seats that are there).
    Probe probe(const std::string& nonce);  // noted as sent at the last probeDue
    // After a probe at the start: every seat whose claim came and that says it is here has
    // answered, and the claim of every seat an answer named has come. `topics` are what to fetch
    // again meanwhile.
    bool probeSettled(std::vector<std::string>& topics) const;
    // The room's read was crowded (junk or a flood): the answers are waited for in full.
    bool crowded() const { return turnedAway_ >= 40; }

    // The claim, once the room has been read and probed: a side held by a seat that answered is
    // refused with SeatRefused(`taken`); a side whose seat went away (named by the friend) is taken
    // over with its game and moves, every ply the friend knows, or refused with the reason.
    void beginClaim(const std::string& taken);
    // Once the claim has come back: refused with SeatRefused(`taken`) when another seat won the side.
    void endClaim(const std::string& taken, double now);
    bool claimed() const { return claimed_; }
    // Claimed, and another seat holds the side since.
    bool sideLost() const;
    // A joining seat that has seen no host for the setup's noHostSeconds since it claimed.
    bool nobodyHosts(double now) const;
    // Everything that says this seat: its claim, plies, readiness and presence on its `connection`-th
    // connection, to be sent (their coming back is awaited anew).
    std::vector<Body> seatMessages(int connection);
    // The seat's claim and presence as the broker hands them back decide whether it holds its
    // side: the topics of those not back since they were sent.
    std::vector<std::string> echoesMissing() const;
    // The topics of the seat's retained messages, forgotten: at the end they are wiped.
    std::vector<std::string> endAll();

    // Where the room's games begin (0: the standard start) and whether the draw rules count: the
    // host's choice, as its claim says.
    int opening() const;
    bool draws() const;

    // The answers of the game's SeatLink. Asking for the friend's ready or ply and not having it
    // notes that the seat waits for it.
    int gameToJoin(int lastGame) const;
    Ready ready(int game);  // notes it; the message to send
    bool friendReady(int game);
    int knownPlies(int game) const;
    std::optional<rf::LinkedMove> move(int game, int ply);
    Ply ownMove(int game, int ply, const rf::LinkedMove& m);  // notes it; the message to send
    rf::FriendState friendState(double now) const;

    // The topic filters to subscribe to, and leave at once, for the retained messages the seat
    // waits for: the friend's presence, and its ready or ply awaited; every claim and presence of
    // the room while the friend is not known or not here; its own echoes missing; the messages of
    // the seats an answer named. Empty while nothing is due.
    std::vector<std::string> fetchAgain(double now);
    // A probe is due: for a claim of the friend's side from a seat not admitted yet (false while
    // the pause since the last runs), or for a friend said to be here that the seat waits for
    // and has not heard from for a while (see FriendSilence).
    bool probeDue(double now);

private:
    // What a seat that answered a probe told of the other side.
    struct Report {
        std::string from;
        Alive alive;
    };

    SeatSetup setup_;
    std::string room_;
    int side_;
    std::string client_;
    RoomView view_;
    bool claimed_ = false;
    std::optional<Claim> claim_;
    int ready_ = 0;
    int connection_ = 1;
    std::map<std::pair<int, int>, Ply> ownPlies_;
    std::map<std::string, Body> current_;  // the seat's retained messages by topic, as it last said them
    std::vector<Outgoing> outbox_;
    std::deque<std::string> probes_;          // this seat's probes, the latest last
    std::set<std::string> answered_;          // the seats that answered one of them
    std::deque<std::string> answeredProbes_;  // the probes this seat answered, the latest last
    std::deque<double> answerTimes_;
    std::optional<Report> report_;  // the last answer of a seat of the other side
    std::vector<std::string> namedFetches_;
    std::set<std::string> probedClaims_;  // the claims a probe went out for
    double probeAt_ = 0, probePause_ = 1;
    FriendSilence silence_;
    std::optional<double> silenceProbeAt_;  // probeDue found one due for the friend's silence
    int turnedAway_ = 0;
    std::optional<double> claimedAt_;
    std::optional<double> friendAwaySince_;
    bool claimBack_ = false, hereBack_ = false;      // the seat's own, since they were sent
    int awaitedReady_ = 0;                           // the friend's ready for this game
    std::optional<std::pair<int, int>> awaitedPly_;  // the friend's (game, ply)
    std::optional<double> quietSince_;               // since when the seat has waited with no news of the friend
    double fetchPause_ = kFetchAgainSeconds;
    bool presenceFetched_ = false;  // a presence of the friend (or the seat's own) came since the last fetch

    int otherSide() const { return 3 - side_; }
    bool waitsForFriend() const;
    void remember(const Body& body);  // one of the seat's retained messages, as said now
    void mend(const std::string& topic, const std::optional<std::string>& text, bool empty);
    void answer(const Probe& p, double now);
    void heardAlive(const std::string& from, const Alive& a, double now);
    bool claimProbeDue(double now);
    // The plies of the reported game that the seat does not have: their topics.
    std::vector<std::string> missingPlies() const;
};

}  // namespace online
