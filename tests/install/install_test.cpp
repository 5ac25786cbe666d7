// The installed programs: `cmake --install` into a temporary root (as `make install DESTDIR=...`
// does) and the Debian package unpacked with dpkg-deb, each run from an unrelated empty folder
// with the player's home inside the temporary root.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "png_read.h"
#include "scratch_folder.h"

namespace fs = std::filesystem;

namespace {

// Runs `command` in the shell; its exit status, standard output and error in `output`.
int shell(const std::string& command, std::string* output = nullptr) {
    const rftest::ScratchFolder scratch;
    const std::string capture = scratch.file("output.txt");
    const int raw = std::system((command + " > '" + capture + "' 2>&1").c_str());
    if (output) *output = rftest::readFile(capture);
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

std::vector<int> numbers(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<int> values;
    for (double v; in >> v;) values.push_back(static_cast<int>(v));
    return values;
}

// One installed tree: `prefix` inside `root` with the programs in `programs`, a home folder and an
// empty folder to start in.
struct Installed {
    fs::path root, prefix, programs, home, empty, scripts;
    Installed(const rftest::ScratchFolder& dir, const std::string& prefixInRoot, const std::string& programDir = "bin")
        : root(dir.file("root")),
          prefix(root / prefixInRoot),
          programs(prefix / programDir),
          home(root / "home/player"),
          empty(root / "somewhere"),
          scripts(dir.file("scripts")) {
        fs::create_directories(home);
        fs::create_directories(empty);
        fs::create_directories(scripts);
    }
    // Runs an installed program headless from the empty folder with the player's environment.
    int run(const std::string& program, const std::string& keys, const std::string& environment, std::string& errors) {
        const fs::path script = scripts / (program + ".keys");
        std::ofstream(script) << keys << "\n";
        return shell("cd '" + empty.string() + "' && env -i PATH=/usr/bin:/bin " + environment + " '" +
                         (programs / program).string() + "' --headless --keys '" + script.string() + "' --snapshots '" +
                         scripts.string() + "'",
                     &errors);
    }
    std::string playerEnvironment() const {
        return "HOME='" + home.string() + "' XDG_DATA_HOME='" + (home / "data").string() + "'";
    }
    fs::path ownFolder() const { return home / "data" / "rumblefort"; }
};

// Start-up, then side 1's knight takes the king from its start square (7 rows down, 3 columns
// right), the winner line and the statistics; "5" at the menu quits.
const std::string kGame =
    "\"x\" up down left right enter \"1\" snap board right enter down down down down down down down right right right "
    "enter \"k\" \"k\" snap menu \"5\"";

// The game installed in `tree`: reaches the board, plays a game whose records land in the
// player's own folder, and finds them there at the next start; the starting folder stays empty.
void expectPlaysFromTheHomeFolder(Installed& tree) {
    std::string errors;
    ASSERT_EQ(tree.run("rumblefort", kGame, tree.playerEnvironment(), errors), 0) << errors;
    EXPECT_NE(slurp((tree.scripts / "board.txt").string()).find("Player 1 turn"), std::string::npos);
    EXPECT_NE(slurp((tree.scripts / "menu.txt").string()).find("PLAY THE GAME"), std::string::npos);
    std::vector<int> records = numbers(tree.ownFolder() / "records.sav");
    ASSERT_EQ(records.size(), 39u) << errors;
    EXPECT_EQ(records[26], 1) << "one game played";
    EXPECT_EQ(records[27 + 1], 1) << "side 1 killed a king with a knight";
    EXPECT_TRUE(fs::is_empty(tree.empty)) << "nothing is written where the game was started";

    ASSERT_EQ(tree.run("rumblefort", kGame, tree.playerEnvironment(), errors), 0) << errors;
    records = numbers(tree.ownFolder() / "records.sav");
    ASSERT_EQ(records.size(), 39u);
    EXPECT_EQ(records[26], 2) << "the second start found the records of the first";
}

// The menu entries start the installed programs in `programs` (a path outside the test's root)
// and name the class the windows carry (app/window_identity.cpp).
void expectMenuEntriesStart(const fs::path& share, const std::string& programs) {
    const std::string game = slurp((share / "applications/org.rumblefort.Rumblefort.desktop").string());
    // A quick start: the keys once kept are not asked again.
    for (const char* exec :
         {"\nExec=@/rumblefort --quick\n", "\nExec=@/rumblefort --quick --computer 2\n",
          "\nExec=@/rumblefort --quick --computer both\n", "\nStartupWMClass=org.rumblefort.Rumblefort\n"}) {
        std::string line = exec;
        if (const size_t at = line.find('@'); at != std::string::npos) line.replace(at, 1, programs);
        EXPECT_NE(game.find(line), std::string::npos) << line << " in " << game;
    }
    const std::string editor = slurp((share / "applications/org.rumblefort.Pixsmith.desktop").string());
    EXPECT_NE(editor.find("\nExec=" + programs + "/pixsmith\n"), std::string::npos) << editor;
    EXPECT_NE(editor.find("\nStartupWMClass=org.rumblefort.Pixsmith\n"), std::string::npos) << editor;
}

class InstallTree : public ::testing::Test {
protected:
    rftest::ScratchFolder dir;
    Installed tree{dir, "usr/local"};
    void SetUp() override {
        std::string output;
        ASSERT_EQ(
            shell("DESTDIR='" + tree.root.string() + "' cmake --install '" RF_BUILD_DIR "' --prefix /usr/local --strip",
                  &output),
            0)
            << output;
    }
};

TEST_F(InstallTree, EverythingIsInItsPlace) {
    for (const char* program : {"rumblefort", "pixsmith"}) {
        const fs::path p = tree.programs / program;
        EXPECT_TRUE(fs::is_regular_file(p)) << p;
        EXPECT_NE(fs::status(p).permissions() & fs::perms::others_exec, fs::perms::none) << p;
        EXPECT_TRUE(fs::is_regular_file(tree.prefix / "share/man/man6" / (std::string(program) + ".6.gz"))) << program;
    }
    size_t data = 0;
    for (const auto& entry : fs::directory_iterator(RF_DATA_DIR)) {
        EXPECT_EQ(slurp((tree.prefix / "share/games/rumblefort" / entry.path().filename()).string()),
                  slurp(entry.path().string()))
            << entry.path().filename();
        ++data;
    }
    EXPECT_EQ(static_cast<size_t>(std::distance(fs::directory_iterator(tree.prefix / "share/games/rumblefort"),
                                                fs::directory_iterator())),
              data);
    for (const char* id : {"org.rumblefort.Rumblefort", "org.rumblefort.Pixsmith"})
        for (int size : {32, 64, 128, 256}) {
            const fs::path icon = tree.prefix / "share/icons/hicolor" /
                                  (std::to_string(size) + "x" + std::to_string(size)) / "apps" /
                                  (std::string(id) + ".png");
            ASSERT_TRUE(fs::exists(icon)) << icon;
            const DecodedPng png = decodePng(icon.string());
            EXPECT_EQ(png.width, size) << icon;
            EXPECT_EQ(png.height, size) << icon;
            int drawn = 0;
            for (uint8_t p : png.pixels) drawn += p != 0;
            EXPECT_GT(drawn, size * size / 5) << "the figure fills the icon: " << icon;
        }
}

TEST_F(InstallTree, TheDesktopFilesAndMetainfoAreValid) {
    std::string output;
    const fs::path share = tree.prefix / "share";
    for (const char* id : {"org.rumblefort.Rumblefort", "org.rumblefort.Pixsmith"}) {
        const fs::path desktop = share / "applications" / (std::string(id) + ".desktop");
        EXPECT_EQ(shell("desktop-file-validate '" + desktop.string() + "'", &output), 0) << output;
        EXPECT_EQ(output, "") << "no warnings either";
        const fs::path metainfo = share / "metainfo" / (std::string(id) + ".metainfo.xml");
        EXPECT_EQ(shell("appstreamcli validate --no-net --strict '" + metainfo.string() + "'", &output), 0) << output;
    }
    // The metainfo, the menu entries and the icons agree with one another.
    EXPECT_EQ(shell("appstreamcli validate-tree --no-net '" + tree.prefix.string() + "'", &output), 0) << output;
    expectMenuEntriesStart(share, "/usr/local/bin");
}

TEST_F(InstallTree, TheGamePlaysFromAnEmptyFolderAndKeepsItsRecordsInTheHomeFolder) {
    expectPlaysFromTheHomeFolder(tree);
    // What was copied into the player's folder is the installed defaults.
    EXPECT_EQ(slurp((tree.ownFolder() / "logo.fac").string()),
              slurp((tree.prefix / "share/games/rumblefort/logo.fac").string()));
}

TEST_F(InstallTree, WithoutXdgDataHomeTheFolderIsUnderHome) {
    std::string errors;
    ASSERT_EQ(tree.run("rumblefort", kGame, "HOME='" + tree.home.string() + "'", errors), 0) << errors;
    EXPECT_EQ(numbers(tree.home / ".local/share/rumblefort/records.sav").size(), 39u) << errors;
}

// pixsmith edits the player's copy of a picture; the game, started anywhere, shows the edit.
TEST_F(InstallTree, AnEditedPictureShowsInTheInstalledGame) {
    std::string errors;
    // Set 1, the king: the blu set of side 2, whose king stands on row 8, column 5.
    ASSERT_EQ(tree.run("pixsmith", "\"1\" \"1\" wait 0.1 snap editor", tree.playerEnvironment(), errors), 3) << errors;
    const std::vector<int> before = numbers(tree.ownFolder() / "bluking.fac");
    ASSERT_EQ(before.size(), 551u);
    const int colour = before[19 * 1 + 1] == 47 ? 48 : 47;  // the pointer starts on picture column 1, row 1
    ASSERT_EQ(tree.run("pixsmith", "\"1\" \"1\" \"" + std::string(colour - 44, 'w') + "\" space right \"c\" enter",
                       tree.playerEnvironment(), errors),
              0)
        << errors;
    EXPECT_EQ(numbers(tree.ownFolder() / "bluking.fac")[19 * 1 + 1], colour);
    EXPECT_EQ(numbers(tree.prefix / "share/games/rumblefort/bluking.fac"), before)
        << "the installed default is untouched";

    ASSERT_EQ(
        tree.run("rumblefort", "\"x\" up down left right enter \"1\" snap board", tree.playerEnvironment(), errors), 3)
        << errors;
    const DecodedPng board = decodePng((tree.scripts / "board.png").string());
    ASSERT_EQ(board.width, 320);
    EXPECT_EQ(board.pixels.at((21 * 8 + 1) * 320 + 31 * 5 + 1), colour);
}

// A data folder that cannot be made is named with the reason (status 1), and nothing else happens.
TEST_F(InstallTree, AnUnusableDataFolderEndsTheStartWithAMessage) {
    std::ofstream(tree.home / "data") << "a file where the folder would be\n";
    std::string errors;
    EXPECT_EQ(tree.run("rumblefort", kGame, tree.playerEnvironment(), errors), 1);
    EXPECT_NE(errors.find("data folder " + tree.ownFolder().string() + ": cannot be created: Not a directory"),
              std::string::npos)
        << errors;
    EXPECT_EQ(slurp((tree.home / "data").string()), "a file where the folder would be\n");
}

// The Debian package, built into a folder of its own and unpacked: the same game, under /usr.
TEST(DebianPackage, UnpackedItPlaysFromAnEmptyFolder) {
    rftest::ScratchFolder dir;
    std::string output;
    ASSERT_EQ(
        shell("cpack --config '" RF_BUILD_DIR "/CPackConfig.cmake' -G DEB -B '" + dir.file("package") + "'", &output),
        0)
        << output;
    fs::path deb;
    for (const auto& entry : fs::directory_iterator(dir.file("package")))
        if (entry.path().extension() == ".deb") deb = entry.path();
    ASSERT_FALSE(deb.empty()) << output;

    ASSERT_EQ(shell("dpkg-deb -f '" + deb.string() + "' Package Version Depends", &output), 0) << output;
    EXPECT_NE(output.find("Package: rumblefort\n"), std::string::npos) << output;
    for (const char* library : {"libc6", "libstdc++6", "libsdl2-2.0-0", "zlib1g"})
        EXPECT_NE(output.find(library), std::string::npos) << library << " in " << output;
    EXPECT_EQ(output.find("-dev"), std::string::npos) << "runtime libraries only: " << output;

    // Debian keeps the programs of games in /usr/games, with the licence and changelog beside it.
    Installed tree(dir, "usr", "games");
    ASSERT_EQ(shell("dpkg-deb -x '" + deb.string() + "' '" + tree.root.string() + "'", &output), 0) << output;
    EXPECT_FALSE(fs::exists(tree.prefix / "bin"));
    expectMenuEntriesStart(tree.prefix / "share", "/usr/games");
    const fs::path doc = tree.prefix / "share/doc/rumblefort";
    EXPECT_EQ(slurp((doc / "copyright").string())
                  .rfind("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n", 0),
              0u);
    EXPECT_EQ(shell("zcat '" + (doc / "changelog.Debian.gz").string() + "' | head -1", &output), 0);
    EXPECT_EQ(output.rfind("rumblefort (", 0), 0u) << output;
    expectPlaysFromTheHomeFolder(tree);

    // lintian (make deps installs it) finds nothing to warn of.
    if (shell("command -v lintian") == 0) {
        EXPECT_EQ(shell("lintian --fail-on error,warning '" + deb.string() + "'", &output), 0) << output;
        std::istringstream lines(output);
        for (std::string line; std::getline(lines, line);)
            EXPECT_TRUE(line.empty() || line.find("running with root privileges") != std::string::npos) << line;
    }
}

// `make install PREFIX=~/.local`: the prefix's share/ is also the player's XDG data home, so the
// player's own data folder lies below the prefix. An edit there, an install over it (an upgrade)
// and `make uninstall` each leave the player's files as they are; the install's own go.
TEST(InstallCycle, AnInstallAnUpgradeAndAnUninstallLeaveThePlayersFiles) {
    rftest::ScratchFolder dir;
    const fs::path prefix = dir.file("local"), lists = dir.file("lists"), own = prefix / "share/rumblefort";
    fs::create_directories(lists);
    const std::string make = "make -C '" RF_TEST_SOURCE_DIR "/..' BUILD='" RF_BUILD_DIR "' PREFIX='" + prefix.string() +
                             "' INSTALL_LISTS='" + lists.string() + "' ";
    std::string output;
    ASSERT_EQ(shell(make + "install-built", &output), 0) << output;
    Installed tree(dir, "");
    tree.programs = prefix / "bin";
    const std::string environment =
        "HOME='" + tree.home.string() + "' XDG_DATA_HOME='" + (prefix / "share").string() + "'";
    std::string errors;
    // The king of set 1 (bluking.fac), its pixel at picture column 1, row 1 drawn in colour 45.
    ASSERT_EQ(tree.run("pixsmith", "\"1\" \"1\" \"w\" space right \"c\" enter", environment, errors), 0) << errors;
    ASSERT_EQ(numbers(own / "bluking.fac").at(19 * 1 + 1), 45) << errors;
    const std::string edited = slurp((own / "bluking.fac").string());
    std::ofstream(own / "notes.txt") << "the player's";

    ASSERT_EQ(shell(make + "install-built", &output), 0) << output;
    EXPECT_EQ(slurp((own / "bluking.fac").string()), edited) << "an upgrade keeps the player's edit";
    ASSERT_EQ(shell(make + "uninstall", &output), 0) << output;
    EXPECT_EQ(slurp((own / "bluking.fac").string()), edited) << "uninstall keeps the player's edit";
    for (const char* kept : {"notes.txt", "bluking.msk", "redking.fac", "logo.fac"})
        EXPECT_TRUE(fs::exists(own / kept)) << kept;
    for (const char* gone : {"bin", "share/games", "share/man", "share/applications"})
        EXPECT_FALSE(fs::exists(prefix / gone)) << gone;
}

// make uninstall: the files of the install go, and so do the folders the install made once they
// are empty; a folder that was there before, or that holds a player's file, stays.
TEST(Uninstall, RemovesTheFoldersTheInstallMadeAndLeftEmpty) {
    rftest::ScratchFolder dir;
    const fs::path root = dir.file("root"), build = dir.file("build");
    fs::create_directories(root / "usr/share/existing");
    fs::create_directories(build);
    const std::string script = "bash '" RF_TEST_SOURCE_DIR "/../packaging/made-folders.sh'";
    std::string output;
    ASSERT_EQ(shell(script + " before '" + (root / "usr").string() + "'", &output), 0) << output;
    std::ofstream(dir.file("before")) << output;
    const std::vector<std::string> files = {"usr/games/rumblefort", "usr/share/games/rumblefort/logo.fac",
                                            "usr/share/doc/rumblefort/copyright", "usr/share/existing/a"};
    std::ofstream list(build / "installed-files.txt");
    for (const std::string& f : files) {
        fs::create_directories((root / f).parent_path());
        std::ofstream(root / f) << "x";
        list << (root / f).string() << "\n";
    }
    list.close();
    std::string sums;
    ASSERT_EQ(shell("xargs -d '\\n' sha256sum < '" + (build / "installed-files.txt").string() + "'", &sums), 0) << sums;
    std::ofstream(build / "installed-sums.txt") << sums;
    ASSERT_EQ(shell(script + " made '" + dir.file("before") + "' '" + (build / "installed-files.txt").string() + "'",
                    &output),
              0)
        << output;
    std::ofstream(build / "installed-folders.txt") << output;
    std::ofstream(root / "usr/share/games/rumblefort/records.sav") << "a player's own file";
    std::ofstream(root / "usr/share/existing/a") << "changed since the install";

    ASSERT_EQ(shell("make -C '" RF_TEST_SOURCE_DIR "/..' uninstall BUILD='" + build.string() + "'", &output), 0)
        << output;
    for (const std::string& f : files) {
        if (f != "usr/share/existing/a") {
            EXPECT_FALSE(fs::exists(root / f)) << f;
        }
    }
    for (const char* gone : {"usr/games", "usr/share/doc/rumblefort", "usr/share/doc"})
        EXPECT_FALSE(fs::exists(root / gone)) << gone;
    for (const char* kept : {"usr/share/existing", "usr/share/games/rumblefort/records.sav", "usr"})
        EXPECT_TRUE(fs::exists(root / kept)) << kept;
    EXPECT_EQ(slurp((root / "usr/share/existing/a").string()), "changed since the install");
    EXPECT_NE(output.find("kept " + (root / "usr/share/existing/a").string() + ": it changed since the install"),
              std::string::npos)
        << output;
    EXPECT_FALSE(fs::exists(build / "installed-files.txt"));
    EXPECT_FALSE(fs::exists(build / "installed-sums.txt"));
}

}  // namespace
