/*
 * Checks how the text of a key script becomes an ordered list of steps: keys, waits, snapshots and
 * pixel taps, each with the line it came from. Good scripts go through parseKeyScript and the
 * tests look at the steps; bad ones must throw a KeyScriptError that names the source and line in
 * a short, printable message. The limits on waits and taps are tested from both sides, so changing
 * one means changing an accepting and a refusing case. The rule for snapshot names is also tested
 * directly.
 */
#include <gtest/gtest.h>

#include "services/headless/key_script.h"
#include "services/types.h"

namespace {

using svc::parseKeyScript;
using svc::ScriptStep;
using Kind = ScriptStep::Kind;

// Keeps only the key steps, in script order, so a test can compare what is typed without the
// waits, snapshots and taps in between.
std::vector<std::string> keysOf(const svc::KeyScript& steps) {
    std::vector<std::string> out;
    for (const ScriptStep& s : steps.steps)
        if (s.kind == Kind::Key) out.push_back(s.key());
    return out;
}

TEST(KeyScript, NamedKeys) {
    const struct {
        const char* name;
        // The explicit length 2 is needed for the keys that start with a zero byte: built from the
        // bare literal, the string would end at that byte and hold nothing.
        std::string key;
    } cases[] = {
        {"up", std::string("\0H", 2)},
        {"down", std::string("\0P", 2)},
        {"left", std::string("\0K", 2)},
        {"right", std::string("\0M", 2)},
        {"enter", "\r"},
        {"esc", "\x1b"},
        {"space", " "},
        {"tab", "\t"},
        {"backspace", "\b"},
        {"home", std::string("\0G", 2)},
        {"end", std::string("\0O", 2)},
        {"pgup", std::string("\0I", 2)},
        {"pgdn", std::string("\0Q", 2)},
        {"ins", std::string("\0R", 2)},
        {"del", std::string("\0S", 2)},
        {"f1", std::string("\0;", 2)},
        {"f2", std::string("\0<", 2)},
        {"f10", std::string("\0D", 2)},
    };
    for (const auto& c : cases) {
        const auto steps = parseKeyScript(c.name);
        ASSERT_EQ(steps.size(), 1u) << c.name;
        EXPECT_EQ(steps[0].kind, Kind::Key);
        EXPECT_EQ(steps[0].key(), c.key) << c.name;
    }
}

TEST(KeyScript, TextCommentsAndLines) {
    const auto steps = parseKeyScript(
        "# a whole-line comment\n"
        "\"Q\" \"1\"   \"a b\"\n"
        "  right#comment right after a key\n"
        "\"#\" \"\"\" \"x\"y\"   # quotes end before white space\n"
        "wait 0.5 snap menu-1 wait\n"
        "2 \"z\"\n");
    EXPECT_EQ(keysOf(steps),
              (std::vector<std::string>{"Q", "1", "a", " ", "b", svc::keys::kRight, "#", "\"", "x", "\"", "y", "z"}));
    ASSERT_EQ(steps.size(), 15u);
    EXPECT_EQ(steps[0].line, 2);
    EXPECT_EQ(steps[5].line, 3);
    EXPECT_EQ(steps[11].kind, Kind::Wait);
    EXPECT_DOUBLE_EQ(steps[11].seconds, 0.5);
    EXPECT_EQ(steps[12].kind, Kind::Snap);
    EXPECT_EQ(steps.snapName(steps[12]), "menu-1");
    EXPECT_EQ(steps[13].kind, Kind::Wait);
    EXPECT_DOUBLE_EQ(steps[13].seconds, 2);
    EXPECT_EQ(steps[14].line, 6);
}

TEST(KeyScript, TapsNameAPixel) {
    const auto steps = parseKeyScript("tap 0 0 tap 639 349\ntap 45 28");
    ASSERT_EQ(steps.size(), 3u);
    // Each row is x, y and line. 639 and 349 are the largest values a tap takes; 640 and 350 are
    // refused in ErrorsNameTheLine.
    const int expected[][3] = {{0, 0, 1}, {639, 349, 1}, {45, 28, 2}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(steps[i].kind, Kind::Tap);
        EXPECT_EQ(steps[i].tap.x, expected[i][0]);
        EXPECT_EQ(steps[i].tap.y, expected[i][1]);
        EXPECT_EQ(steps[i].line, expected[i][2]);
    }
}

TEST(KeyScript, EmptyScriptHasNoSteps) {
    EXPECT_TRUE(parseKeyScript("").empty());
    EXPECT_TRUE(parseKeyScript("  # nothing\n\n\t\n").empty());
}

// Every bad token names its line.
TEST(KeyScript, ErrorsNameTheLine) {
    const struct {
        std::string script;
        int line;
        const char* mentions;
    } cases[] = {
        {"up\n\nupp", 3, "upp"},
        {"F1", 1, "F1"},
        {"f11", 1, "f11"},
        {"Q", 1, "'Q'"},
        {"\n\"abc", 2, "closing"},
        {"\"ab\ncd\"", 1, "closing"},
        {"\"\"", 1, "no keys"},
        {"wait", 1, "wait"},
        {"wait\n-1", 2, "-1"},
        {"wait 1e3", 1, "1e3"},
        {"wait .", 1, "wait ."},
        {"wait 1.2.3", 1, "1.2.3"},
        {"wait \"2\"", 1, "wait"},
        {"snap", 1, "snap"},
        {"up\nsnap ../x", 2, "../x"},
        {"snap a/b", 1, "a/b"},
        {"snap .hidden", 1, ".hidden"},
        {"snap \"x\"", 1, "snap"},
        {"\"caf\xc3\xa9\"", 1, "printable"},
        {"up\nwait 99999999999999999999", 2, "at most 86400 seconds"},
        {"wait " + std::string(400, '9'), 1, "at most 86400 seconds"},  // infinity as a double
        {"wait 86400.001", 1, "at most 86400 seconds"},
        {"up \xEF\xBB\xBF", 1, "'\\xEF\\xBB\\xBF'"},  // a byte-order mark is only skipped at the start
        {"tap", 1, "tap needs a pixel"},
        {"tap 10\n", 1, "tap needs a pixel"},
        {"tap 10 \"2\"", 1, "tap needs a pixel"},
        {"tap 640 0", 1, "from 0 to 639"},
        {"tap 0\n350", 2, "from 0 to 349"},
        {"tap -1 0", 1, "'-1'"},
        {"tap 1.5 2", 1, "'1.5'"},
        {"tap 1e2 2", 1, "'1e2'"},
    };
    for (const auto& c : cases) {
        try {
            parseKeyScript(c.script, "keys.txt");
            // Reached only when nothing was thrown. The remaining cases still run, and the cut
            // keeps the script with 400 nines from flooding the output.
            ADD_FAILURE() << "accepted: " << c.script.substr(0, 40);
        } catch (const svc::KeyScriptError& e) {
            const std::string message = e.what();
            EXPECT_EQ(e.line(), c.line) << message;
            // Searching backwards from position 0 can match only at the very start, so this tests
            // that the message begins with the prefix.
            EXPECT_EQ(message.rfind("keys.txt line " + std::to_string(c.line) + ": ", 0), 0u) << message;
            EXPECT_NE(message.find(c.mentions), std::string::npos) << message;
        }
    }
}

TEST(KeyScript, WaitsUpToADay) {
    const struct {
        std::string text;
        double seconds;
    } cases[] = {
        {"86400", 86400},
        {"0", 0},
        {"00000000000000000000000007.5", 7.5},
        {"0." + std::string(400, '0') + "1", 0},
    };
    for (const auto& c : cases) {
        const auto steps = parseKeyScript("wait " + c.text);
        ASSERT_EQ(steps.size(), 1u) << c.text;
        EXPECT_EQ(steps[0].kind, Kind::Wait);
        // Doubles near 7.5 lie about 1e-15 apart, so this tolerance demands the exact value there.
        // It gives way only for the last case, 1e-401, which is below the smallest double and may
        // come out as zero.
        EXPECT_NEAR(steps[0].seconds, c.seconds, 1e-300) << c.text;
    }
}

// Script files saved by editors that mark UTF-8 begin with EF BB BF.
TEST(KeyScript, AByteOrderMarkAtTheStartIsSkipped) {
    EXPECT_EQ(keysOf(parseKeyScript("\xEF\xBB\xBFup \"a\"")), (std::vector<std::string>{svc::keys::kUp, "a"}));
    EXPECT_EQ(parseKeyScript("\xEF\xBB\xBF\"a\"")[0].line, 1);
    EXPECT_TRUE(parseKeyScript("\xEF\xBB\xBF# only a comment\n").empty());
}

// Whatever a bad token holds, the message quotes a short prefix of it with control bytes escaped.
TEST(KeyScript, MessagesQuoteAShortPrintablePrefix) {
    const std::string huge(1'000'000, 'x');
    const struct {
        std::string script;
        // At most 24 characters are quoted, then three dots. A control byte turns into \x and two
        // hex digits, and so does a backslash, as \x5C.
        std::string quoted;
    } cases[] = {
        {huge, "'" + std::string(24, 'x') + "...'"},
        {"up\x1b[2J\x07", "'up\\x1B[2J\\x07'"},
        {"\"a\tb\"", "\"a\\x09b\""},
        {"wait 1\x7f", "wait 1\\x7F:"},
        {"snap a\\b", "snap a\\x5Cb:"},
        {"\"" + huge + "\x01\"", "\"" + std::string(24, 'x') + "...\""},
    };
    for (const auto& c : cases) {
        try {
            parseKeyScript(c.script, "keys.txt");
            ADD_FAILURE() << "accepted: " << c.quoted;
        } catch (const svc::KeyScriptError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(c.quoted), std::string::npos) << message;
            EXPECT_LT(message.size(), 120u) << message;
            for (char ch : message) EXPECT_TRUE(ch >= 0x20 && ch <= 0x7E) << message;
        }
    }
}

// A long text is one key a character, each step owning nothing beside itself.
TEST(KeyScript, ALongTextIsOneStepACharacter) {
    const std::string text(200'000, 'z');
    const auto steps = parseKeyScript("\"" + text + "\"");
    ASSERT_EQ(steps.size(), text.size());
    EXPECT_EQ(steps[199'999].key(), "z");
}

TEST(KeyScript, SnapshotNames) {
    for (const char* good : {"menu", "a.b", "turn_2-after", "X9"}) EXPECT_TRUE(svc::isSafeSnapshotName(good)) << good;
    // A dot is accepted inside a name but not at its start, which also rules out the two folder
    // names. Separators of either kind, spaces and control bytes are refused anywhere.
    for (const char* bad : {"", ".", "..", "../x", "a/b", "/tmp/x", "a\\b", "a b", ".x", "a\x01"})
        EXPECT_FALSE(svc::isSafeSnapshotName(bad)) << bad;
}

}  // namespace
