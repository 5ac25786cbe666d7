// rf_perft's position file: a folder and an endless device are refused with the reason, unread.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

TEST(PerftTool, NamesWhatIsWrongWithAFileThatIsNoPosition) {
    const struct {
        std::string file;
        const char* problem;
    } cases[] = {
        {std::filesystem::temp_directory_path().string(), "a folder, not a position file"},
        {"/dev/zero", "larger than 65536 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Bounded in memory: a reader that kept reading would fail here instead of taking the
        // machine (not under AddressSanitizer, whose shadow memory needs more address space).
#if defined(__SANITIZE_ADDRESS__)
        const std::string bound = "";
#else
        const std::string bound = "ulimit -v 1000000; ";
#endif
        const std::string command = bound + "'" RF_BIN_DIR "/rf_perft' 1 '" + c.file + "' 2>&1 >/dev/null";
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string said;
        char buffer[512];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) said.append(buffer, n);
        const int raw = pclose(pipe);
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 1) << said;
        EXPECT_EQ(said.rfind("rf_perft: " + c.file + ": " + c.problem, 0), 0u) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    }
}

}  // namespace
