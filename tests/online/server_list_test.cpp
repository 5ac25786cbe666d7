// Lists of brokers, the order a seat tries them in, and the seat's own messages watched until
// the broker's store gives them back.
#include <gtest/gtest.h>

#include <stdexcept>

#include "online/echo_watch.h"
#include "online/server_list.h"
#include "online/server_rotation.h"

namespace {

using namespace online;

TEST(ServerLists, CommaSeparatedUrlsEachCheckedAndWrittenBackWithoutSpaces) {
    const struct {
        const char* text;
        const char* joined;  // nullptr: refused, with `why` in the message
        const char* why;
    } cases[] = {
        {"mqtt://a:1", "mqtt://a:1", ""},
        {"mqtt://a:1,mqtt://b:2,mqtt://c:3", "mqtt://a:1,mqtt://b:2,mqtt://c:3", ""},
        {" mqtt://a:1 , mqtt://b:2\t", "mqtt://a:1,mqtt://b:2", ""},
        {"mqtts://a,mqtts://b:8884", "mqtts://a,mqtts://b:8884", ""},
        {"ws://a:8083/mqtt,wss://b/mqtt", nullptr, "TLS"},
        {"mqtt://a:1,", nullptr, "address 2 of the list is empty"},
        {",mqtt://a:1", nullptr, "address 1 of the list is empty"},
        {"mqtt://a:1,,mqtt://b:2", nullptr, "address 2 of the list is empty"},
        {"mqtt://a:1,mqtts://b", nullptr, "does not use TLS"},
        {"mqtts://a,mqtt://b", nullptr, "uses TLS"},
        {"mqtt://a:1,http://b", nullptr, "expected mqtt://"},
        {"mqtt://a:1,mqtt://b:99999", nullptr, "the port"},
    };
    for (const auto& c : cases) {
        if (!c.joined) {
            try {
                parseServerList(c.text);
                ADD_FAILURE() << c.text << " was taken";
            } catch (const std::invalid_argument& e) {
                EXPECT_NE(std::string(e.what()).find(c.why), std::string::npos) << c.text << ": " << e.what();
            }
            continue;
        }
        EXPECT_EQ(c.joined, joinedServerList(serverListItems(c.text))) << c.text;
        EXPECT_EQ(serverListItems(c.text).size(), parseServerList(c.text).size()) << c.text;
    }
    // A list too long to be a cluster, however long it grows, is refused without reading it all.
    std::string many;
    for (int i = 0; i < 10000; ++i) many += "mqtt://h" + std::to_string(i) + ",";
    EXPECT_LE(serverListItems(many).size(), kMostServers + 1);
    EXPECT_THROW(parseServerList(many), std::invalid_argument);
}

TEST(ServerRotations, TheNextAfterALossAndALongerPauseAfterEachRoundThatFailed) {
    ServerRotation r(parseServerList("mqtt://a,mqtt://b,mqtt://c"));
    EXPECT_EQ("a", r.current().host);
    EXPECT_FALSE(r.allFailed());
    // a answers, then is lost: b at once, then c at once; a round without an answer waits.
    r.answered();
    EXPECT_EQ(0, r.failed());
    EXPECT_EQ("b", r.current().host);
    EXPECT_EQ(0, r.failed());
    EXPECT_EQ("c", r.current().host);
    EXPECT_FALSE(r.allFailed());
    EXPECT_EQ(1, r.failed());
    EXPECT_EQ("a", r.current().host);
    EXPECT_TRUE(r.allFailed());
    EXPECT_EQ(0, r.failed());
    EXPECT_EQ(0, r.failed());
    EXPECT_EQ(2, r.failed());
    for (int i = 0; i < 9; ++i) r.failed();
    EXPECT_EQ(4, r.failed() + r.failed() + r.failed());  // at most 4 s between rounds
    // One that answers begins a new round from the next.
    r.answered();
    EXPECT_FALSE(r.allFailed());
    const std::string was = r.current().host;
    EXPECT_EQ(0, r.failed());
    EXPECT_NE(was, r.current().host);

    ServerRotation one(parseServerList("mqtt://a"));  // the one broker, again and again, 1 s, 2 s, then 4 s apart
    EXPECT_EQ(1, one.failed());
    EXPECT_EQ(2, one.failed());
    EXPECT_EQ(4, one.failed());
    EXPECT_EQ(4, one.failed());
    EXPECT_EQ("a", one.current().host);
}

TEST(EchoWatches, AMessageTheStoreDoesNotGiveBackIsFetchedThenSentAgainAtLongerPauses) {
    EchoWatch w;
    w.sent("t/claim", "rf1 claim 1 0", 100);
    w.sent("t/ply/1", "rf1 ply 1 1 2 8 4 8 0", 100);
    EXPECT_TRUE(w.due(100.5).fetch.empty());
    // A copy with other words (a stranger's, an older one) is not the seat's message back.
    w.stored("t/claim", "rf1 claim 1 7");
    EchoWatch::Due d = w.due(101);
    EXPECT_EQ((std::vector<std::string>{"t/claim", "t/ply/1"}), d.fetch);
    EXPECT_TRUE(d.sendAgain.empty());  // fetched first: it may only be slow
    w.stored("t/ply/1", "rf1 ply 1 1 2 8 4 8 0");
    EXPECT_TRUE(w.due(102.9).fetch.empty());
    d = w.due(103);
    EXPECT_EQ((std::vector<std::string>{"t/claim"}), d.fetch);
    ASSERT_EQ(1u, d.sendAgain.size());
    EXPECT_EQ("rf1 claim 1 0", d.sendAgain[0].second);
    EXPECT_TRUE(w.due(106.9).fetch.empty());  // then 4 s
    EXPECT_EQ(1u, w.due(107).sendAgain.size());
    EXPECT_EQ(1u, w.due(115).sendAgain.size());  // then 8 s, and never longer
    EXPECT_TRUE(w.due(122.9).fetch.empty());
    EXPECT_EQ(1u, w.due(123).sendAgain.size());
    w.stored("t/claim", "rf1 claim 1 0");
    EXPECT_TRUE(w.due(1000).fetch.empty());
}

}  // namespace
