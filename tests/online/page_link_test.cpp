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
const std::string kRoom = "rumblefort/1/K7QM-2XWD/";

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

struct FakePage {
    std::deque<Arrived> inbox;
    std::map<std::string, std::string> retained;
    std::vector<std::string> sent, fetched;
    std::string connectedTo;  // the URL, or list of URLs, the page's connection was given
    // The ends of topics of messages sent that do not come back, once each, as a broker drops
    // what a slow reader has not taken.
    std::vector<std::string> lost;
    double now = 0;  // the wall clock, which runs while the seat waits
    online::MessagePort port() {
        return {[] { return std::string(kSelf); },
                [this](const std::string& url, const std::string&, const std::string&, const std::string&) {
                    connectedTo = url;
                },
                [] { return 1; },
                [this](const std::string& topic, const std::string& text, bool keep) {
                    sent.push_back(topic + " " + text);
                    if (keep) retained[topic] = text;
                    const auto l = std::find_if(lost.begin(), lost.end(), [&](const std::string& end) {
                        return topic.size() > end.size() &&
                               topic.compare(topic.size() - end.size(), end.size(), end) == 0;
                    });
                    if (l != lost.end())
                        lost.erase(l);
                    else
                        inbox.push_back({topic, text});
                },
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
    // A message of another client: kept, and handed on unless the broker drops it.
    void arrives(const std::string& topic, const std::string& text, bool dropped = false) {
        retained[topic] = text;
        if (!dropped) inbox.push_back({topic, text});
    }
};

online::SeatSetup guestSetup() { return {"K7QM-2XWD", 2, "ws://127.0.0.1:1"}; }

TEST(PageLink, ClaimsTheFreeSideAndTakesOnlyTheHoldersWellFormedPlies) {
    FakePage page;
    page.inbox = {{kRoom + kHost + "/claim", "rf1 claim 1 0"}, {kRoom + kHost + "/presence", "rf1 here"}};
    online::PageLink link(guestSetup(), page.port());
    EXPECT_NE(std::find(page.sent.begin(), page.sent.end(), kRoom + kSelf + "/claim rf1 claim 2 0"), page.sent.end());
    const struct {
        const char* what;
        std::string topic, payload;
    } hostile[] = {
        {"a stranger's ply", kRoom + kStranger + "/ply/1", "rf1 ply 1 1 2 8 3 8 0"},
        {"a topic that disagrees", kRoom + kHost + "/ply/2", "rf1 ply 1 1 2 8 3 8 0"},
        {"malformed", kRoom + kHost + "/ply/1", "rf1 ply 1 1 2 8 3"},
        {"oversized", kRoom + kHost + "/ply/1", "rf1 ply 1 1 2 8 3 8 0" + std::string(60, ' ') + '\0'},
        {"off the board", kRoom + kHost + "/ply/1", "rf1 ply 1 1 9 8 3 8 0"},
        {"another room", "rumblefort/1/AAAA-AAAA/" + std::string(kHost) + "/ply/1", "rf1 ply 1 1 2 8 3 8 0"},
    };
    for (const auto& h : hostile) {
        page.inbox.push_back({h.topic, h.payload});
        EXPECT_FALSE(link.move(1, 1)) << h.what;
    }
    page.inbox.push_back({kRoom + kHost + "/ply/1", "rf1 ply 1 1 2 8 3 8 0"});
    EXPECT_EQ(link.move(1, 1), (rf::LinkedMove{{2, 8}, {3, 8}, 0}));
    page.inbox.push_back({kRoom + kHost + "/ply/1", "rf1 ply 1 1 2 7 3 7 0"});  // the same ply changed
    EXPECT_EQ(link.move(1, 1), (rf::LinkedMove{{2, 8}, {3, 8}, 0}));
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

TEST(PageLink, ASideWhoseHolderIsHereIsRefused) {
    FakePage page;
    page.inbox = {{kRoom + std::string(kStranger) + "/claim", "rf1 claim 2 0"},
                  {kRoom + std::string(kStranger) + "/presence", "rf1 here"}};
    EXPECT_THROW(online::PageLink(guestSetup(), page.port()), online::SeatRefused);
}

TEST(PageLink, ASeatRecoversTheMessagesTheBrokerDropped) {
    FakePage page;
    page.arrives(kRoom + kHost + "/claim", "rf1 claim 1 0");
    page.arrives(kRoom + kHost + "/presence", "rf1 here");
    // Two syncs of the reading and the claim's echo are lost: 3 syncs, 1 after the room's claims
    // fetched again, 1 before the claim is fetched again and 1 after.
    page.lost = {"/sync", "/sync", "/claim"};
    online::PageLink link(guestSetup(), page.port());
    EXPECT_TRUE(page.lost.empty());
    EXPECT_NE(std::find(page.fetched.begin(), page.fetched.end(), kRoom + kSelf + "/claim"), page.fetched.end());
    EXPECT_EQ(6, std::count_if(page.sent.begin(), page.sent.end(),
                               [](const std::string& s) { return s.find("/sync rf1 sync ") != std::string::npos; }));
    // The host's first ply never came: the seat waiting for it fetches it again.
    page.arrives(kRoom + kHost + "/ply/1", "rf1 ply 1 1 2 8 3 8 0", true);
    EXPECT_FALSE(link.move(1, 1));
    for (int poll = 0; poll < 100 && !link.move(1, 1); ++poll) page.now += 0.1;
    EXPECT_EQ(link.move(1, 1), (rf::LinkedMove{{2, 8}, {3, 8}, 0}));
    EXPECT_GE(page.now, online::kFetchAgainSeconds);
    EXPECT_NE(std::find(page.fetched.begin(), page.fetched.end(), kRoom + kHost + "/ply/1"), page.fetched.end());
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

}  // namespace
