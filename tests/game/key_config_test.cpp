// The key configuration: five distinct keys, none of them "Q".
#include <gtest/gtest.h>

#include "game_fixture.h"
#include "menus/key_config.h"
#include "scratch_folder.h"
#include "screen_text.h"

using namespace rftest;
namespace keys = svc::keys;

namespace {

// Feeds scripted presses to the key configuration and watches it from the poll callback, which
// sees the screen whenever a key is asked for. A case holds the presses of all its attempts, the
// bindings that must result and the messages expected on the way. The callback tells one attempt
// from the next by the still blank second prompt row and gathers prompt colours and messages,
// which are compared with the case after the call returns.
struct KeyCase {
    const char* name;
    std::vector<std::string> presses;
    rf::KeyBindings expected;
    std::vector<std::string> messages;  // shown at row 13 between attempts, in order
};

TEST(ConfigureKeys, AcceptsFiveDistinctKeysAndRefusesDuplicatesAndQ) {
    const std::string nul(1, '\0');
    // A refused attempt still takes all five keys and then one more to end its message, so one
    // refusal needs 5 + 1 + 5 = 11 presses and two need 17. The key that ends a message does not
    // count as used: "z" ends one below and is then accepted as the enter key.
    const std::vector<KeyCase> cases = {
        {"arrows and Enter",
         {keys::kUp, keys::kDown, keys::kLeft, keys::kRight, keys::kEnter},
         {keys::kUp, keys::kDown, keys::kLeft, keys::kRight, keys::kEnter},
         {}},
        {"digit, lower-case q, space, Escape, a function key",
         {"1", "q", " ", keys::kEsc, keys::extended(';')},
         {"1", "q", " ", keys::kEsc, keys::extended(';')},
         {}},
        {"the left arrow and K are different keys",
         {"K", keys::kLeft, "k", "M", keys::kRight},
         {"K", keys::kLeft, "k", "M", keys::kRight},
         {}},
        {"empty polls are no keys", {"", "w", "", "", "s", "a", "d", "", " "}, {"w", "s", "a", "d", " "}, {}},
        {"up and enter the same",
         {"a", "b", "c", "d", "a", "z", "w", "s", "e", "f", "z"},
         {"w", "s", "e", "f", "z"},
         {"DUPLICATE VALUES RETRY"}},
        {"two arrows the same",
         {keys::kUp, keys::kUp, "c", "d", "e", "x", keys::kUp, "b", "c", "d", "e"},
         {keys::kUp, "b", "c", "d", "e"},
         {"DUPLICATE VALUES RETRY"}},
        {"Q refused",
         {"Q", "s", "a", "d", "e", "x", "q", "s", "a", "d", "e"},
         {"q", "s", "a", "d", "e"},
         {"Can't use Q"}},
        {"Q as enter refused",
         {"w", "s", "a", "d", "Q", "Q", "w", "s", "a", "d", "e"},
         {"w", "s", "a", "d", "e"},
         {"Can't use Q"}},
        {"a duplicate and a Q: only the duplicate is told",
         {"Q", "Q", "a", "d", "e", "x", "Q", "s", "a", "d", "e", "y", "1", "2", "3", "4", "5"},
         {"1", "2", "3", "4", "5"},
         {"DUPLICATE VALUES RETRY", "Can't use Q"}},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestGame rig(TestGame::Bare);
        rig.backend.keys.assign(c.presses.begin(), c.presses.end());
        std::vector<std::string> messages;
        std::vector<int> promptColours;
        int polls = 0;
        // Remembers the previous poll, so an attempt is counted once even when its first prompt is
        // polled repeatedly. With "" before "w" two polls see the fresh screen, but one colour is
        // stored.
        bool onFreshScreen = false;
        rig.backend.onPoll = [&](const svc::Screen& s, const std::string&) {
            ++polls;
            const std::string upPrompt = textAt(s, 4, 7, 22);
            const std::string downRow = textAt(s, 6, 7, 24);
            const bool fresh = downRow == std::string(24, ' ');
            if (fresh && !onFreshScreen) {  // waiting for the first key of an attempt
                EXPECT_EQ(upPrompt, "INPUT KEY USED FOR UP ");
                EXPECT_EQ(textAt(s, 13, 1, 22), std::string(22, ' '));
                promptColours.push_back(inkAt(s, 4, 7));
            }
            onFreshScreen = fresh;
            std::string row13 = textAt(s, 13, 1, 22);
            while (!row13.empty() && row13.back() == ' ') row13.pop_back();
            // A message is stored when it differs from the last one stored, so two equal messages
            // in a row would count as one; no case expects such a pair.
            if (!row13.empty() && (messages.empty() || messages.back() != row13)) {
                messages.push_back(row13);
                EXPECT_EQ(inkAt(s, 13, 1), promptColours.back());  // in the attempt's colour
                EXPECT_EQ(textAt(s, 12, 7, 25), "INPUT KEY USED FOR ENTER ");
                EXPECT_EQ(textAt(s, 10, 7, 25), "INPUT KEY USED FOR RIGHT ");
                EXPECT_EQ(textAt(s, 8, 7, 24), "INPUT KEY USED FOR LEFT ");
                EXPECT_EQ(textAt(s, 6, 7, 24), "INPUT KEY USED FOR DOWN ");
            }
        };
        rf::configureKeys(rig.g);
        // Empty polls are in the list too and count here, so nine entries mean nine polls even
        // where five are keys.
        EXPECT_EQ(polls, static_cast<int>(c.presses.size()));  // every key used, none more asked
        const rf::KeyBindings& b = rig.g.state.keyBindings;
        EXPECT_EQ(b.upKey, c.expected.upKey);
        EXPECT_EQ(b.downKey, c.expected.downKey);
        EXPECT_EQ(b.leftKey, c.expected.leftKey);
        EXPECT_EQ(b.rightKey, c.expected.rightKey);
        EXPECT_EQ(b.enterKey, c.expected.enterKey);
        EXPECT_EQ(messages, c.messages);
        // One colour per attempt: each message stands for a refused attempt, and the accepted one
        // adds 1, so two messages give three colours.
        EXPECT_EQ(promptColours.size(), c.messages.size() + 1);
        for (int colour : promptColours) {
            EXPECT_GE(colour, 25);
            EXPECT_LE(colour, 189);
        }
        int lit = 0;
        for (uint8_t p : rig.screen().pixels()) lit += p != 0;
        EXPECT_EQ(lit, 0);  // cleared on the way out
    }
}

}  // namespace
