#include <gtest/gtest.h>

#include "services/headless/key_script.h"
#include "services/types.h"

namespace {

using svc::parseKeyScript;
using svc::ScriptStep;
using Kind = ScriptStep::Kind;

std::vector<std::string> keysOf(const std::vector<ScriptStep>& steps) {
    std::vector<std::string> out;
    for (const ScriptStep& s : steps)
        if (s.kind == Kind::Key) out.push_back(s.key);
    return out;
}

TEST(KeyScript, NamedKeys) {
    const struct {
        const char* name;
        std::string key;
    } cases[] = {
        {"up", std::string("\0H", 2)},    {"down", std::string("\0P", 2)},   {"left", std::string("\0K", 2)},
        {"right", std::string("\0M", 2)}, {"enter", "\r"},                   {"esc", "\x1b"},
        {"space", " "},                   {"tab", "\t"},                     {"backspace", "\b"},
        {"home", std::string("\0G", 2)},  {"end", std::string("\0O", 2)},    {"pgup", std::string("\0I", 2)},
        {"pgdn", std::string("\0Q", 2)},  {"ins", std::string("\0R", 2)},    {"del", std::string("\0S", 2)},
        {"f1", std::string("\0;", 2)},    {"f2", std::string("\0<", 2)},     {"f10", std::string("\0D", 2)},
    };
    for (const auto& c : cases) {
        const auto steps = parseKeyScript(c.name);
        ASSERT_EQ(steps.size(), 1u) << c.name;
        EXPECT_EQ(steps[0].kind, Kind::Key);
        EXPECT_EQ(steps[0].key, c.key) << c.name;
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
    EXPECT_EQ(keysOf(steps), (std::vector<std::string>{"Q", "1", "a", " ", "b", svc::keys::kRight, "#", "\"", "x", "\"", "y", "z"}));
    ASSERT_EQ(steps.size(), 15u);
    EXPECT_EQ(steps[0].line, 2);
    EXPECT_EQ(steps[5].line, 3);
    EXPECT_EQ(steps[11].kind, Kind::Wait);
    EXPECT_DOUBLE_EQ(steps[11].seconds, 0.5);
    EXPECT_EQ(steps[12].kind, Kind::Snap);
    EXPECT_EQ(steps[12].name, "menu-1");
    EXPECT_EQ(steps[13].kind, Kind::Wait);
    EXPECT_DOUBLE_EQ(steps[13].seconds, 2);
    EXPECT_EQ(steps[14].line, 6);
}

TEST(KeyScript, EmptyScriptHasNoSteps) {
    EXPECT_TRUE(parseKeyScript("").empty());
    EXPECT_TRUE(parseKeyScript("  # nothing\n\n\t\n").empty());
}

// Every bad token names its line.
TEST(KeyScript, ErrorsNameTheLine) {
    const struct {
        const char* script;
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
    };
    for (const auto& c : cases) {
        try {
            parseKeyScript(c.script, "keys.txt");
            ADD_FAILURE() << "accepted: " << c.script;
        } catch (const svc::KeyScriptError& e) {
            const std::string message = e.what();
            EXPECT_EQ(e.line(), c.line) << message;
            EXPECT_EQ(message.rfind("keys.txt line " + std::to_string(c.line) + ": ", 0), 0u) << message;
            EXPECT_NE(message.find(c.mentions), std::string::npos) << message;
        }
    }
}

TEST(KeyScript, SnapshotNames) {
    for (const char* good : {"menu", "a.b", "turn_2-after", "X9"}) EXPECT_TRUE(svc::isSafeSnapshotName(good)) << good;
    for (const char* bad : {"", ".", "..", "../x", "a/b", "/tmp/x", "a\\b", "a b", ".x", "a\x01"})
        EXPECT_FALSE(svc::isSafeSnapshotName(bad)) << bad;
}

}  // namespace
