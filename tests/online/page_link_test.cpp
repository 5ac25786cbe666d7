// The browser's seat over a stand-in for the page's connection that behaves as a broker does
// (every message sent comes back, retained ones stay): the claim, and hostile messages ignored.
#include <gtest/gtest.h>

#include <deque>

#include "online/page_link.h"

namespace {

using online::Arrived;

constexpr const char* kSelf = "rf-00000000000000aa";
constexpr const char* kHost = "rf-00000000000000bb";
constexpr const char* kStranger = "rf-00000000000000cc";
const std::string kRoom = "rumblefort/1/K7QM-2XWD/";

struct FakePage {
    std::deque<Arrived> inbox;
    std::vector<std::string> sent;
    online::MessagePort port() {
        return {[] { return std::string(kSelf); },
                [](const std::string&, const std::string&, const std::string&, const std::string&) {},
                [] { return 1; },
                [this](const std::string& topic, const std::string& text, bool) {
                    sent.push_back(topic + " " + text);
                    inbox.push_back({topic, text});
                },
                [this] {
                    std::optional<Arrived> a;
                    if (!inbox.empty()) a = inbox.front(), inbox.pop_front();
                    return a;
                },
                [](double) { return 0.0; },
                [] { return 0.0; }};
    }
};

online::SeatSetup guestSetup() { return {"K7QM-2XWD", 2, "ws://127.0.0.1:1", 1}; }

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

TEST(PageLink, ASideWhoseHolderIsHereIsRefused) {
    FakePage page;
    page.inbox = {{kRoom + std::string(kStranger) + "/claim", "rf1 claim 2 0"},
                  {kRoom + std::string(kStranger) + "/presence", "rf1 here"}};
    EXPECT_THROW(online::PageLink(guestSetup(), page.port()), online::SeatRefused);
}

}  // namespace
