// A command line that echoes what it was given: short, and nothing in it a terminal acts on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/run_program.h"
#include "scratch_folder.h"
#include "services/services.h"

namespace {

TEST(CommandLineErrors, AnEchoedArgumentIsCappedAndEscaped) {
    rftest::ScratchFolder dir;
    const rftest::ScopedChdir started(dir.path());
    // At 102400 bytes this is far longer than the 600 the whole message may take, so a message
    // echoing it unshortened fails the size check.
    const std::string huge(100 * 1024, 'A');
    // Sent raw to a terminal, this clears the screen, sets the window title and moves the cursor
    // back to the start of the line.
    const std::string control = "\x1b[2J\x1b]0;title\x07\r";
    const std::vector<std::vector<std::string>> cases = {
        {"--" + huge},
        {huge},
        {"--scale", control},
        {"--clock=" + control + huge},
        {"--level", huge},
        {"--computer", control},
        {"--renderer", control},
        {control},
        {"--" + control + "=x"},
        {"--headless", "--keys", control + huge},
        {"--headless", "--snapshots", control},
        {"--headless", "--keys", "k.txt", "--record", "./k.txt" + control},
    };
    for (const std::vector<std::string>& args : cases) {
        SCOPED_TRACE(args.back().substr(0, 40));
        testing::internal::CaptureStderr();
        const int status = app::runMain("rumblefort", args, [](svc::Services&) { ADD_FAILURE() << "ran"; });
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, 2);
        EXPECT_LT(said.size(), 600u) << said.substr(0, 600);
        ASSERT_FALSE(said.empty());
        EXPECT_EQ(said.back(), '\n');
        // The last byte is the line end checked above, so the loop stops before it; a newline, an
        // escape or a byte from 0x7f up anywhere earlier fails.
        for (size_t i = 0; i + 1 < said.size(); ++i)
            EXPECT_TRUE(said[i] >= 0x20 && said[i] < 0x7f) << "byte " << i << " of " << said;
    }
}

}  // namespace
