// The options file of a player, read by the installed program at start: "aids yes" there turns
// the aids on as --aids does, --aids=no on the command line wins, and a bad line stops the start.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "png_read.h"
#include "scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// Runs rumblefort headless in `dir` with the options file holding `options`; its exit status.
int runWithOptions(const fs::path& dir, const std::string& options, const std::string& args) {
    fs::create_directories(dir / "config/rumblefort");
    std::ofstream(dir / "config/rumblefort/options") << options;
    // The keys come after the intro: the aids drop the keys typed before the logo.
    std::ofstream(dir / "game.keys") << "wait 30 \"x\" up down left right enter \"1\" right enter snap target\n";
    const std::string command = "cd '" + dir.string() + "' && XDG_CONFIG_HOME='" + (dir / "config").string() + "' '" +
                                RF_BIN_DIR "/rumblefort' --headless --keys game.keys --snapshots . " + args +
                                " >out.txt 2>err.txt";
    const int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

TEST(OptionsFileEndToEnd, AidsFromTheFileAndTheCommandLineWins) {
    const struct {
        std::string options, args;
        bool marked;
    } cases[] = {
        {"# mine\naids yes\n", "", true},
        {"aids yes\n", "--aids=no", false},
        {"", "", false},
    };
    for (const auto& c : cases) {
        rftest::ScratchFolder folder;
        rftest::copyDefaultDataFiles(folder.path());
        ASSERT_EQ(runWithOptions(folder.path(), c.options, c.args), 3) << rftest::readFile(folder.path() / "err.txt");
        const DecodedPng target = decodePng((folder.path() / "target.png").string());
        ASSERT_EQ(target.width, 320);
        // Side 1's knight on (1, 2) is chosen: (3, 3) is one of its squares, marked at its corner.
        const int corner = target.pixels[static_cast<size_t>(21 * 3) * 320 + 31 * 3];
        EXPECT_EQ(corner == 15, c.marked) << c.options << c.args << ": " << corner;
    }
}

TEST(OptionsFileEndToEnd, ABadLineStopsTheStartNamingTheFileAndLine) {
    rftest::ScratchFolder folder;
    rftest::copyDefaultDataFiles(folder.path());
    EXPECT_EQ(runWithOptions(folder.path(), "crt yes\nscale 99\n", ""), 2);
    const std::string errors = rftest::readFile(folder.path() / "err.txt");
    EXPECT_NE(errors.find("rumblefort: options file " + (folder.path() / "config/rumblefort/options").string() +
                          ":2: scale 99:"),
              std::string::npos)
        << errors;
}

}  // namespace
