// The lines a seat writes for the messages it turns away: a flood cannot make them endless.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "online/ignored_log.h"

namespace {

// A final newline adds no empty entry, so the size is the number of lines written.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(IgnoredLog, AFloodIsToldInFullAtFirstThenOnlyCounted) {
    std::ostringstream out;
    online::IgnoredLog log(out);
    constexpr int kFull = online::IgnoredLog::kShownInFull;
    // All at second 0: 50 are told in full, the 51st gets the first count line, and the other 9
    // are only counted. The raw escape byte must come out as the text \x1b.
    for (int i = 0; i < kFull + 10; ++i) log.note("rumblefort/1/ROOM/x\x1b[2J", "malformed sync", 0);
    log.note("t", "why", online::IgnoredLog::kCountEvery / 2);  // too soon for another line
    // Past the interval, so a second count line comes: 9 + 1 + this one = 11.
    log.note("t", "why", online::IgnoredLog::kCountEvery + 1);
    const std::vector<std::string> lines = linesOf(out.str());
    ASSERT_EQ(lines.size(), static_cast<size_t>(kFull + 2));
    EXPECT_EQ(lines[0], "rumblefort: online: ignored a message on rumblefort/1/ROOM/x\\x1b[2J: malformed sync");
    EXPECT_EQ(lines[kFull], "rumblefort: online: ignored 1 more message (the first 50 are told in full)");
    EXPECT_EQ(lines[kFull + 1], "rumblefort: online: ignored 11 more messages (the first 50 are told in full)");
}

}  // namespace
