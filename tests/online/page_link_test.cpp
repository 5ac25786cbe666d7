// The browser's seat over a stand-in for the page's connection that behaves as a broker does
// (every message sent comes back, retained ones stay): the claim, and hostile messages ignored.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>

#include "online/page_link.h"

namespace {

using online::Arrived;

constexpr const char* kSelf = "rf-00000000000000aa";
constexpr const char* kHost = "rf-00000000000000bb";
constexpr const char* kStranger = "rf-00000000000000cc";
const std::string kRoomId = "0123456789abcdef0123456789abcdef";
const std::string kRoom = "rumblefort/2/" + kRoomId + "/";

// A filter's match: `+` stands for one level of the topic.
bool matches(const std::string& filter, const std::string& topic) {
    size_t f = 0, t = 0;
    while (f < filter.size() && t <= topic.size()) {
        if (filter[f] == '+') {
            t = std::min(topic.find('/', t), topic.size());
            ++f;
        } else if (t < topic.size() && filter[f] == topic[t]) {
            ++f, ++t;
        } else {
            return false;
        }
    }
    return f == filter.size() && t == topic.size();
}

// The page's connection as the seat sees it: messages already opened (the page's script seals and
// opens them), every one sent coming back, kept ones staying. The clients of `live` answer probes.
struct FakePage {
    std::deque<Arrived> inbox;
    std::map<std::string, std::string> retained;
    std::vector<std::string> sent, fetched;
    std::string connectedTo;  // the URL, or list of URLs, the page's connection was given
    std::vector<std::string> live;
    // The ends of topics of messages sent that do not come back, once each, as a broker drops
    // what a slow reader has not taken.
    std::vector<std::string> lost;
    double now = 0;  // the wall clock, which runs while the seat waits
    online::MessagePort port() {
        return {[] { return std::string(kSelf); },
                [](const std::string&) {},
                [] { return kRoomId; },
                [this](const std::string& url, const std::string&, const std::string&, const std::string&,
                       const std::string&) { connectedTo = url; },
                [] { return 1; },
                [this](const std::string& topic, const std::string& text, bool keep) { sends(topic, text, keep); },
                [this] {
                    std::optional<Arrived> a;
                    if (!inbox.empty()) a = inbox.front(), inbox.pop_front();
                    return a;
                },
                [this](double seconds) {
                    now += seconds;
                    return seconds;
                },
                [this] { return now; },
                [this](const std::vector<std::string>& filters) {
                    for (const std::string& f : filters) {
                        fetched.push_back(f);
                        for (const auto& [topic, text] : retained)
                            if (matches(f, topic)) inbox.push_back({topic, text});
                    }
                }};
    }
    void sends(const std::string& topic, const std::string& text, bool keep) {
        sent.push_back(topic + " " + text);
        if (keep) retained[topic] = text;
        const auto l = std::find_if(lost.begin(), lost.end(), [&](const std::string& end) {
            return topic.size() > end.size() && topic.compare(topic.size() - end.size(), end.size(), end) == 0;
        });
        if (l != lost.end())
            lost.erase(l);
        else
            inbox.push_back({topic, text});
        const std::string probe = "rf2 probe ";
        if (text.rfind(probe, 0) == 0)
            for (const std::string& id : live)
                inbox.push_back({kRoom + id + "/alive", "rf2 alive " + text.substr(probe.size()) + " - 0 0 0"});
    }
    // A message of another client: kept, and handed on unless the broker drops it.
    void arrives(const std::string& topic, const std::string& text, bool dropped = false) {
        retained[topic] = text;
        if (!dropped) inbox.push_back({topic, text});
    }
    bool draws = true;  // the host's claim says the draw rules count
    void hostHere() {
        live.push_back(kHost);
        arrives(kRoom + kHost + "/claim", draws ? "rf2 claim 1 0 5 1" : "rf2 claim 1 0 5 0");
        arrives(kRoom + kHost + "/presence", "rf2 here 1");
    }
};

online::SeatSetup guestSetup() { return {"K7QM-2XWD-9PQR-ABCD-EFGH-JKMN-PQRS", 2, "ws://127.0.0.1:1"}; }

TEST(PageLink, ClaimsTheFreeSideAndTakesOnlyTheHoldersWellFormedPlies) {
    FakePage page;
    page.hostHere();
    online::PageLink link(guestSetup(), page.port());
    EXPECT_NE(std::find(page.sent.begin(), page.sent.end(), kRoom + kSelf + "/claim rf2 claim 2 0 5 1"),
              page.sent.end());
    EXPECT_EQ(5, link.opening()) << "the host's";
    EXPECT_TRUE(link.drawRules()) << "the host's";
    const struct {
        const char* what;
        std::string topic;
        std::optional<std::string> text;
    } hostile[] = {
        {"a stranger's ply", kRoom + kStranger + "/ply-1", "rf2 ply 1 1 2 8 3 8 0"},
        {"a topic that disagrees", kRoom + kHost + "/ply-2", "rf2 ply 1 1 2 8 3 8 0"},
        {"malformed", kRoom + kHost + "/ply-1", "rf2 ply 1 1 2 8 3"},
        {"oversized", kRoom + kHost + "/ply-1", "rf2 ply 1 1 2 8 3 8 0" + std::string(60, ' ') + '\0'},
        {"off the board", kRoom + kHost + "/ply-1", "rf2 ply 1 1 9 8 3 8 0"},
        {"another room", "rumblefort/2/" + std::string(32, 'a') + "/" + kHost + "/ply-1", "rf2 ply 1 1 2 8 3 8 0"},
        {"a topic too deep", kRoom + kHost + "/ply-1/x", "rf2 ply 1 1 2 8 3 8 0"},
        {"not sealed with the invite's key", kRoom + kHost + "/ply-1", std::nullopt},
        {"protocol version 1", kRoom + kHost + "/ply-1", "rf1 ply 1 1 2 8 3 8 0"},
    };
    for (const auto& h : hostile) {
        page.inbox.push_back({h.topic, h.text});
        EXPECT_FALSE(link.move(1, 1)) << h.what;
    }
    page.inbox.push_back({kRoom + kHost + "/ply-1", "rf2 ply 1 1 2 8 3 8 0"});
    EXPECT_EQ(link.move(1, 1), (rf::LinkedMove{{2, 8}, {3, 8}, 0}));
    page.inbox.push_back({kRoom + kHost + "/ply-1", "rf2 ply 1 1 2 7 3 7 0"});  // the same ply changed
    EXPECT_EQ(link.move(1, 1), (rf::LinkedMove{{2, 8}, {3, 8}, 0}));
    EXPECT_EQ(link.friendState(), rf::FriendState::Here);
    // The host's presence of an earlier connection, sent again: a replay, the host stays here.
    page.inbox.push_back({kRoom + kHost + "/presence", "rf2 away 1"});
    page.inbox.push_back({kRoom + kHost + "/presence", "rf2 here 2"});
    page.inbox.push_back({kRoom + kHost + "/presence", "rf2 away 1"});
    EXPECT_EQ(link.friendState(), rf::FriendState::Here);
    EXPECT_FALSE(link.failure());
}

TEST(PageLink, ThePageTakesWebSocketUrlsAndListsOfThemOnly) {
    const struct {
        const char* server;
        bool taken;
    } cases[] = {
        {"ws://127.0.0.1:1", true},
        {"ws://10.0.0.1:8083/mqtt,ws://10.0.0.2:8083/mqtt,ws://10.0.0.3:8083/mqtt", true},
        {"wss://a/mqtt,wss://b/mqtt", true},
        {"ws://a:8083,mqtt://b:1883", false},
        {"mqtt://127.0.0.1:1883", false},
    };
    for (const auto& c : cases) {
        FakePage page;
        online::SeatSetup setup = guestSetup();
        setup.server = c.server;
        if (!c.taken) {
            EXPECT_THROW(online::PageLink(setup, page.port()), online::SeatRefused) << c.server;
            continue;
        }
        online::PageLink link(setup, page.port());
        EXPECT_EQ(c.server, page.connectedTo);  // the page's script tries them in turn
    }
}

// The joiner plays by the host's draw rules, as the host's claim says them, and repeats them.
TEST(PageLink, TheJoinerTakesTheHostsDrawRules) {
    FakePage page;
    page.draws = false;
    page.hostHere();
    online::PageLink link(guestSetup(), page.port());
    EXPECT_FALSE(link.drawRules());
    EXPECT_NE(std::find(page.sent.begin(), page.sent.end(), kRoom + kSelf + "/claim rf2 claim 2 0 5 0"),
              page.sent.end());
}

TEST(PageLink, ASideIsRefusedOnlyWhileItsHolderAnswers) {
    for (const bool answers : {true, false}) {
        SCOPED_TRACE(answers ? "the holder answers" : "an old claim sent again: nobody answers");
        FakePage page;
        page.hostHere();
        if (answers) page.live.push_back(kStranger);
        page.arrives(kRoom + std::string(kStranger) + "/claim", "rf2 claim 2 0 0 1");
        page.arrives(kRoom + std::string(kStranger) + "/presence", "rf2 here 1");
        if (answers) {
            EXPECT_THROW(online::PageLink(guestSetup(), page.port()), online::SeatRefused);
        } else {
            online::PageLink link(guestSetup(), page.port());
            EXPECT_NE(std::find(page.sent.begin(), page.sent.end(), kRoom + kSelf + "/claim rf2 claim 2 1 5 1"),
                      page.sent.end());
            EXPECT_FALSE(link.failure());
        }
    }
}

TEST(PageLink, AWipedOrReplacedMessageIsSaidAgain) {
    FakePage page;
    page.hostHere();
    online::PageLink link(guestSetup(), page.port());
    const std::string claim = kRoom + kSelf + "/claim";
    const struct {
        const char* what;
        std::optional<std::string> text;
        bool empty;
    } cases[] = {
        {"wiped", std::nullopt, true}, {"junk", std::nullopt, false}, {"another claim", "rf2 claim 2 7 0 1", false}};
    for (const auto& c : cases) {
        page.sent.clear();
        page.inbox.push_back({claim, c.text, c.empty});
        (void)link.failure();
        EXPECT_NE(std::find(page.sent.begin(), page.sent.end(), claim + " rf2 claim 2 0 5 1"), page.sent.end())
            << c.what;
    }
    // Junk on a topic of the seat's that holds nothing of its own: wiped.
    page.sent.clear();
    page.inbox.push_back({kRoom + kSelf + "/ply-9", std::nullopt, false});
    (void)link.failure();
    EXPECT_NE(std::find(page.sent.begin(), page.sent.end(), kRoom + kSelf + "/ply-9 "), page.sent.end());
}

TEST(PageLink, ASeatRecoversTheMessagesTheBrokerDropped) {
    FakePage page;
    page.hostHere();
    // Two syncs of the reading and the claim's echo are lost: 3 syncs of the reading, 1 after the
    // probe, then 1 before the claim is fetched again and 1 after.
    page.lost = {"/sync", "/sync", "/claim"};
    online::PageLink link(guestSetup(), page.port());
    EXPECT_TRUE(page.lost.empty());
    EXPECT_NE(std::find(page.fetched.begin(), page.fetched.end(), kRoom + kSelf + "/claim"), page.fetched.end());
    EXPECT_EQ(6, std::count_if(page.sent.begin(), page.sent.end(),
                               [](const std::string& s) { return s.find("/sync rf2 sync ") != std::string::npos; }));
    // The host's first ply never came: the seat waiting for it fetches it again.
    page.arrives(kRoom + kHost + "/ply-1", "rf2 ply 1 1 2 8 3 8 0", true);
    EXPECT_FALSE(link.move(1, 1));
    const double start = page.now;
    for (int poll = 0; poll < 100 && !link.move(1, 1); ++poll) page.now += 0.1;
    EXPECT_EQ(link.move(1, 1), (rf::LinkedMove{{2, 8}, {3, 8}, 0}));
    EXPECT_GE(page.now - start, online::kFetchAgainSeconds);
    EXPECT_NE(std::find(page.fetched.begin(), page.fetched.end(), kRoom + kHost + "/ply-1"), page.fetched.end());
    // At its own turn the seat waits for nothing: no fetch, however long the player thinks.
    const size_t fetches = page.fetched.size();
    for (int poll = 0; poll < 600; ++poll, page.now += 0.1) EXPECT_EQ(link.friendState(), rf::FriendState::Here);
    EXPECT_EQ(fetches, page.fetched.size());
    // A friend that thinks for ten minutes costs a fetch in every longest pause, not one a poll.
    link.sendMove(1, 2, {{7, 1}, {6, 1}, 0});
    for (int poll = 0; poll < 6000; ++poll, page.now += 0.1) EXPECT_FALSE(link.move(1, 3));
    const size_t during = page.fetched.size() - fetches;  // each fetch asks for the presence and ply 3
    EXPECT_LE(during, 2 * (600 / online::kFetchAgainLongest + 1)) << during;
    EXPECT_GE(during, 2 * (600 / online::kFetchAgainLongest - 3)) << during;
    EXPECT_FALSE(link.failure());
}

// A joiner whose invite names no room with a host says so after its wait, and what to check.
TEST(PageLink, NobodyHostingTheInviteIsToldAfterTheWait) {
    FakePage page;
    online::SeatSetup setup = guestSetup();
    setup.noHostSeconds = 30;
    online::PageLink link(setup, page.port());
    EXPECT_FALSE(link.failure());
    page.now += 29;
    EXPECT_FALSE(link.failure());
    page.now += 2;
    const std::optional<std::string> failure = link.failure();
    ASSERT_TRUE(failure);
    EXPECT_NE(failure->find("nobody hosts this invite"), std::string::npos) << *failure;
    EXPECT_NE(failure->find("check the invite"), std::string::npos) << *failure;
}

}  // namespace
