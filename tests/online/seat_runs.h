#pragma once
// What the tests of whole online games share: the key scripts of a game at one keyboard and at
// each seat, a folder per run of the game, the check that a seat ended as the same game at one
// keyboard, and a seat played by the test itself message by message (sealed as a seat seals).
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "broker.h"
#include "online/protocol.h"
#include "online/seal_box.h"
#include "online/seat_book.h"

namespace rftest {

inline constexpr double kRunBound = 60;  // wall seconds any one program may run
extern const std::string kProgram;

// An invite of the tests, one per number: "TEST-0000-0000-0000-0000-0000-0001".
std::string testInvite(int n);

struct Square {
    int row, col;
};
struct Move {
    Square from, to;
    bool capture = false;             // the capture line waits for a key
    const char* promotion = nullptr;  // the key chosen at the promotion menu
};

// The key scripts of one game: at one keyboard, and at each seat (its own moves, and the keys of
// the screens that wait for its player after either side's move). A snapshot follows the last key
// of each move a seat typed a key of, and one shows the statistics.
struct Scripts {
    std::string oneKeyboard, seat[3];
};
Scripts scriptsOf(const std::vector<Move>& moves);

// A folder for one run of the game, with the default data files and its key script.
struct SeatRun {
    std::filesystem::path dir;
    SeatRun(const std::filesystem::path& base, const std::string& name, const std::string& keys);
    std::vector<std::string> args(const std::vector<std::string>& more) const;
    std::string file(const std::string& name) const;
    std::string gameRecord() const;  // the record of the run's one game, in games/
    std::vector<std::string> snapshots() const;
};

int runOneKeyboard(const SeatRun& r);
// Every line of records.sav but the first two, the sides' total turn times.
std::string recordsBesideTimes(const SeatRun& r);
// Every snapshot of the seat, and its records, as the one-keyboard game left them. With
// `timesMayDiffer`, but for the turn times: a seat that lost its friend's messages for a moment
// showed the friend away, and drawing that notice costs the clock a little, so a time may read one
// hundredth apart (the statistics screen and the records' first two lines).
void expectSameAsOneKeyboard(const SeatRun& seat, const SeatRun& one, bool timesMayDiffer = false);

// The games the tests play.
extern const std::vector<Move> kPromotionGame;  // side 1 wins after captures and a promotion
extern const std::vector<Move> kSide2Wins;      // side 2's knight jump

// A seat played by the test, message by message, so that the test decides when the other seat
// waits. It keeps its room in a SeatBook, as a seat does: it answers probes and mends its own
// messages.
class TestSeat {
public:
    // `roomUser`: connects with the room's id as its user name, as a seat does; else with none (a
    // broker's default user, the cluster's game user).
    TestSeat(int port, const std::string& invite, int side = 2, const std::string& id = kFriendId,
             bool roomUser = true);
    static constexpr const char* kFriendId = "rf-00000000000f2e2d";
    // Claims its side (at the start), or says its messages again on its `connection`-th connection
    // (a broker that restarted has forgotten them).
    void claim();
    void sayAgain(int connection);
    // From now on, while it waits for a message, says its plies and ready again now and then, as a
    // seat does until the broker's store gives them back (a cluster that lost a node may have
    // acknowledged them and kept nothing).
    void sayAgainWhileWaiting() { sayAgainWhileWaiting_ = true; }
    void ready(int game);
    void play(int game, int ply, const Move& m);
    // Waits for another client's message whose topic ends with `kind` ("/ready", "/ply-3",
    // "/presence") and whose opened text is `text`, fetching the kind's kept messages again now
    // and then, as a seat does.
    bool heard(const std::string& kind, const std::string& text, double seconds = 20);
    bool heardPly(int game, int ply, const Move& m);
    // The friend's presence "here" on its `connection`-th connection or a later one (a seat that
    // found several brokers down on its way counts a connection for each).
    bool heardHereSince(int connection, double seconds);
    // Awaits the friend's ply `ply` of `game` as a seat does (probing a friend who stays quiet)
    // and tells whether the friend counted as away within `seconds`.
    bool friendAwayWhileAwaiting(int game, int ply, double seconds);
    MqttClient& client() { return *client_; }
    const std::string& room() const { return secret_.room; }
    std::string id() const { return id_; }

private:
    online::RoomSecret secret_;
    std::string id_;
    int side_;
    std::mutex mutex_;
    std::condition_variable cv_;
    online::SeatBook book_;
    std::vector<std::pair<std::string, std::string>> opened_;
    std::unique_ptr<MqttClient> client_;
    void arrived(const std::string& topic, const std::string& payload);
    void send(const online::Body& b);  // with the mutex held
    void probeWhenDue();               // with the mutex held
    bool heardWhere(const std::string& kind, const std::function<bool(const std::string&)>& fits, double seconds);
    int probes_ = 0;
    bool sayAgainWhileWaiting_ = false;
    std::vector<online::Body> said_;  // its plies and ready, as played
};

online::Ply plyOf(int game, int ply, const Move& m);

}  // namespace rftest
