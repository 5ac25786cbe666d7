// A friend who says it is here but no longer answers (no will came) counts as away.
#include <gtest/gtest.h>

#include "online/friend_silence.h"

namespace {

using online::FriendSilence;
using online::kAnswerSeconds;
using online::kQuietProbeSeconds;

// The seat waits from time 0 and polls every second; `answerAt` is when the friend answers the
// first probe (never, when negative). Returns the times probes went out.
std::vector<double> pollUntil(FriendSilence& s, double end, double answerAt = -1) {
    std::vector<double> probes;
    for (double t = 0; t <= end; t += 1) {
        if (answerAt >= 0 && t == answerAt && !probes.empty()) s.answered("n" + std::to_string(probes.size()), t);
        if (s.probeDue(t)) {
            probes.push_back(t);
            s.probed("n" + std::to_string(probes.size()), t);
        }
    }
    return probes;
}

TEST(FriendSilences, AQuietFriendIsProbedAndAwayOnlyWhenTheProbeGoesUnanswered) {
    {
        FriendSilence s;  // thinks: probed after the quiet, answers, probed again as long after
        const double second = 2 * kQuietProbeSeconds + 2;
        const std::vector<double> probes = pollUntil(s, second + kAnswerSeconds, kQuietProbeSeconds + 2);
        EXPECT_EQ((std::vector<double>{kQuietProbeSeconds, second}), probes);
        EXPECT_FALSE(s.silentSince()) << "the second probe is not due for an answer yet";
        (void)s.probeDue(second + kAnswerSeconds + 1);
        EXPECT_TRUE(s.silentSince()) << "the second probe went unanswered";
    }
    {
        FriendSilence s;  // answers nothing: away from the first probe's answer time on
        pollUntil(s, kQuietProbeSeconds + kAnswerSeconds);
        EXPECT_FALSE(s.silentSince());
        (void)s.probeDue(kQuietProbeSeconds + kAnswerSeconds + 1);
        ASSERT_TRUE(s.silentSince());
        EXPECT_EQ(kQuietProbeSeconds + kAnswerSeconds, *s.silentSince());
        s.answered("n2", 40);  // an answer to no probe of this wait
        EXPECT_TRUE(s.silentSince());
        s.heard(41);  // a ply of the friend's: here again
        EXPECT_FALSE(s.silentSince());
    }
}

TEST(FriendSilences, OnlyAnAnswerToTheLatestProbeCounts) {
    FriendSilence s;
    ASSERT_FALSE(s.probeDue(0));
    ASSERT_TRUE(s.probeDue(kQuietProbeSeconds));
    s.probed("first", kQuietProbeSeconds);
    ASSERT_TRUE(s.probeDue(2 * kQuietProbeSeconds));
    s.probed("second", 2 * kQuietProbeSeconds);
    s.answered("first", 2 * kQuietProbeSeconds + 1);  // kept by a stranger and sent again
    EXPECT_FALSE(s.probeDue(3 * kQuietProbeSeconds - 1));
    EXPECT_TRUE(s.silentSince()) << "the second probe is still unanswered";
    s.answered("second", 3 * kQuietProbeSeconds - 1);
    EXPECT_FALSE(s.silentSince());
}

TEST(FriendSilences, NewsOrANewWaitStartsTheQuietOver) {
    FriendSilence s;
    ASSERT_FALSE(s.probeDue(0));
    s.heard(15);  // its ply came during the quiet
    EXPECT_FALSE(s.probeDue(kQuietProbeSeconds));
    EXPECT_TRUE(s.probeDue(15 + kQuietProbeSeconds));
    s.probed("p", 15 + kQuietProbeSeconds);
    s.reset();  // the seat's own turn: it waits for nothing
    EXPECT_FALSE(s.probeDue(100));
    EXPECT_FALSE(s.probeDue(100 + kQuietProbeSeconds - 1));
    EXPECT_FALSE(s.silentSince());
}

}  // namespace
