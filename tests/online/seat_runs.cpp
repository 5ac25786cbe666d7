#include "seat_runs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <sstream>

#include "scratch_folder.h"

namespace rftest {

namespace fs = std::filesystem;

const std::string kProgram = std::string(RF_BIN_DIR) + "/rumblefort";

const std::vector<Move> kPromotionGame = {
    {{2, 8}, {4, 8}},       {{7, 1}, {6, 1}},
    {{4, 8}, {5, 8}},       {{6, 1}, {5, 1}},
    {{5, 8}, {6, 8}},       {{5, 1}, {4, 1}},
    {{6, 8}, {7, 7}, true},                               // takes a pawn
    {{4, 1}, {3, 1}},       {{7, 7}, {8, 8}, true, "4"},  // takes the rook, becomes a queen
    {{8, 1}, {4, 1}},       {{8, 8}, {8, 7}, true},       // the new queen takes a knight
    {{4, 1}, {4, 2}},       {{1, 2}, {8, 5}},             // side 1's knight takes the king
};
const std::vector<Move> kSide2Wins = {{{2, 8}, {3, 8}}, {{8, 2}, {1, 5}}};

std::string testInvite(int n) {
    std::string last = std::to_string(n);
    last = std::string(4 - std::min<size_t>(4, last.size()), '0') + last;
    return "TEST-0000-0000-0000-0000-0000-" + last;
}

Scripts scriptsOf(const std::vector<Move>& moves) {
    Scripts s;
    const std::string start = "\"x\" up down left right enter \"1\"\n";
    s.oneKeyboard = s.seat[1] = s.seat[2] = start;
    Square cursor{1, 1};
    const auto walk = [&cursor](Square to) {
        std::string keys;
        for (; cursor.row < to.row; ++cursor.row) keys += " down";
        for (; cursor.row > to.row; --cursor.row) keys += " up";
        for (; cursor.col < to.col; ++cursor.col) keys += " right";
        for (; cursor.col > to.col; --cursor.col) keys += " left";
        return keys;
    };
    for (size_t i = 0; i < moves.size(); ++i) {
        const Move& m = moves[i];
        const int mover = i % 2 == 0 ? 1 : 2;
        const std::string snap = " snap ply" + std::to_string(i + 1) + "\n";
        std::string keys = walk(m.from) + " enter";
        keys += walk(m.to) + " enter";
        const std::string capture = m.capture ? " \"k\"" : "";
        const std::string promotion = m.promotion ? std::string(" \"") + m.promotion + "\"" : "";
        s.oneKeyboard += keys + capture + promotion + snap;
        s.seat[mover] += keys + capture + promotion + snap;
        // The other seat's key of the capture line comes before the mover's promotion choice.
        if (m.capture) s.seat[3 - mover] += capture + (m.promotion ? "\n" : snap);
    }
    const std::string end = "\"k\" snap stats \"k\"\n";  // the winner line's key, the statistics'
    for (std::string* t : {&s.oneKeyboard, &s.seat[1], &s.seat[2]}) *t += end;
    return s;
}

SeatRun::SeatRun(const fs::path& base, const std::string& name, const std::string& keys) : dir(base / name) {
    fs::create_directories(dir);
    writeFile(dir / "keys.txt", keys);
}

std::vector<std::string> SeatRun::args(const std::vector<std::string>& more) const {
    std::vector<std::string> a{kProgram,      "--headless", "--data",
                               dir.string(),  "--keys",     (dir / "keys.txt").string(),
                               "--snapshots", dir.string()};
    a.insert(a.end(), more.begin(), more.end());
    return a;
}

std::string SeatRun::file(const std::string& name) const {
    std::error_code ec;
    return fs::exists(dir / name, ec) ? readFile(dir / name) : std::string("(no " + name + ")");
}

std::string SeatRun::gameRecord() const {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir / "games", ec))
        if (e.path().extension() == ".pgn") return readFile(e.path());
    return "(no game record)";
}

std::vector<std::string> SeatRun::snapshots() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ".png") names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

int runOneKeyboard(const SeatRun& r) {
    Child c(r.args({}), r.dir);
    return c.wait(kRunBound);
}

std::string recordsBesideTimes(const SeatRun& r) {
    std::istringstream in(r.file("records.sav"));
    std::string line, out;
    for (int n = 1; std::getline(in, line); ++n)
        if (n > 2) out += line + "\n";
    return out;
}

void expectSameAsOneKeyboard(const SeatRun& seat, const SeatRun& one, bool timesMayDiffer) {
    const std::vector<std::string> shots = seat.snapshots();
    EXPECT_FALSE(shots.empty());
    EXPECT_NE(std::find(shots.begin(), shots.end(), "stats.png"), shots.end()) << seat.dir;
    for (const std::string& name : shots) {
        if (timesMayDiffer && name == "stats.png") continue;
        EXPECT_TRUE(one.file(name) == seat.file(name)) << seat.dir << " " << name << " differs";
    }
    if (timesMayDiffer)
        EXPECT_EQ(recordsBesideTimes(one), recordsBesideTimes(seat)) << seat.dir;
    else
        EXPECT_EQ(one.file("records.sav"), seat.file("records.sav")) << seat.dir;
}

online::Ply plyOf(int game, int ply, const Move& m) {
    return {game, ply, m.from.row, m.from.col, m.to.row, m.to.col, m.promotion ? m.promotion[0] - '0' + 1 : 0};
}

namespace {

online::SeatSetup setupOf(const std::string& invite, int side) {
    online::SeatSetup s;
    s.code = invite;
    s.side = side;
    s.opening = 0;
    return s;
}

double wallNow() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

}  // namespace

TestSeat::TestSeat(int port, const std::string& invite, int side, const std::string& id, bool roomUser)
    : secret_(online::roomSecretOf(invite)), id_(id), side_(side), book_(setupOf(invite, side), secret_.room, id) {
    const online::Body away = online::Said{online::Presence::Away, 1};
    const std::string willTopic = online::topicOf(secret_.room, id_, away);
    client_ = std::make_unique<MqttClient>(port, id_, willTopic, online::seal(secret_, willTopic, online::textOf(away)),
                                           roomUser ? online::brokerUserName(secret_.room) : std::string());
    client_->onMessage([this](const std::string& t, const std::string& p) { arrived(t, p); });
    client_->subscribe(online::roomFilter(secret_.room), 0);  // as a seat subscribes
}

void TestSeat::arrived(const std::string& topic, const std::string& payload) {
    std::lock_guard lock(mutex_);
    const std::optional<std::string> text = online::open(secret_, topic, payload);
    (void)book_.take(topic, text, payload.empty(), wallNow());
    if (text) opened_.emplace_back(topic, *text);
    for (const online::Outgoing& o : book_.outbox()) {
        if (o.body)
            send(*o.body);
        else
            client_->publish(o.topic, "", true);
    }
    probeWhenDue();
    cv_.notify_all();
}

void TestSeat::probeWhenDue() {
    if (book_.probeDue(wallNow())) send(book_.probe("t" + std::to_string(++probes_)));
}

void TestSeat::send(const online::Body& b) {
    const std::string topic = online::topicOf(secret_.room, id_, b);
    client_->publish(topic, online::seal(secret_, topic, online::textOf(b)), online::isRetained(b));
}

void TestSeat::claim() {
    {
        std::lock_guard lock(mutex_);
        book_.beginClaim("taken");
        for (const online::Body& b : book_.seatMessages(1)) send(b);
    }
    // Its own claim back: the seat holds its side.
    std::unique_lock lock(mutex_);
    cv_.wait_for(lock, std::chrono::seconds(10), [this] { return book_.echoesMissing().empty(); });
    book_.endClaim("taken", wallNow());
    probeWhenDue();
}

void TestSeat::sayAgain(int connection) {
    std::lock_guard lock(mutex_);
    for (const online::Body& b : book_.seatMessages(connection)) send(b);
}

void TestSeat::ready(int game) {
    std::lock_guard lock(mutex_);
    said_.emplace_back(book_.ready(game));
    send(said_.back());
}

void TestSeat::play(int game, int ply, const Move& m) {
    std::lock_guard lock(mutex_);
    const online::Ply p = plyOf(game, ply, m);
    said_.emplace_back(
        book_.ownMove(game, ply, rf::LinkedMove{{p.fromRow, p.fromCol}, {p.toRow, p.toCol}, p.promotion}));
    send(said_.back());
}

bool TestSeat::heard(const std::string& kind, const std::string& text, double seconds) {
    return heardWhere(
        kind, [&](const std::string& x) { return x == text; }, seconds);
}

bool TestSeat::heardHereSince(int connection, double seconds) {
    return heardWhere(
        "/presence",
        [&](const std::string& x) { return x.rfind("rf2 here ", 0) == 0 && std::atoi(x.c_str() + 9) >= connection; },
        seconds);
}

bool TestSeat::heardWhere(const std::string& kind, const std::function<bool(const std::string&)>& fits,
                          double seconds) {
    const auto seen = [&] {
        for (const auto& [t, x] : opened_)
            if (fits(x) && t.size() > kind.size() && t.compare(t.size() - kind.size(), kind.size(), kind) == 0 &&
                t.find(id_) == std::string::npos)
                return true;
        return false;
    };
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            const double left = std::chrono::duration<double>(end - std::chrono::steady_clock::now()).count();
            if (left <= 0) return false;
            if (cv_.wait_for(lock, std::chrono::duration<double>(std::min(left, 2.0)), seen)) return true;
            probeWhenDue();
            if (sayAgainWhileWaiting_)
                for (const online::Body& b : said_) send(b);
        }
        client_->fetchAgain(online::roomTopic(secret_.room) + "/+" + kind);
    }
}

bool TestSeat::friendAwayWhileAwaiting(int game, int ply, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    std::unique_lock lock(mutex_);
    for (;;) {
        (void)book_.move(game, ply);  // noted as awaited
        probeWhenDue();
        if (book_.friendState(wallNow()) == rf::FriendState::Away) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        cv_.wait_for(lock, std::chrono::milliseconds(500));
    }
}

bool TestSeat::heardPly(int game, int ply, const Move& m) {
    return heard("/ply-" + std::to_string(ply), online::textOf(plyOf(game, ply, m)));
}

}  // namespace rftest
