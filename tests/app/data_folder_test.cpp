// Which folder the programs work in, and how the player's own folder is filled from the defaults.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/data_folder.h"
#include "app/seed_files.h"
#include "file_size_limit.h"
#include "scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using app::DataFolderError;
using app::Surroundings;

using rftest::readFile;
using rftest::ScratchFolder;

void fillWithDefaults(const fs::path& folder) {
    // Creates missing parents too, so that a test can name a deep path in an empty scratch folder.
    fs::create_directories(folder);
    rftest::copyDefaultDataFiles(folder);
}

// An installed tree: prefix/bin/rumblefort and the defaults in prefix/share/games/rumblefort.
struct InstalledTree {
    // Must stay the first member: members are initialised in the order of declaration, and the
    // paths below are built from it.
    ScratchFolder dir;
    fs::path prefix = dir.file("prefix");
    fs::path program = prefix / "bin" / "rumblefort";
    fs::path defaults = prefix / "share" / "games" / "rumblefort";
    fs::path home = dir.file("home");
    InstalledTree() {
        // The bin folder is made but no program file in it. The defaults are found from the
        // program's path alone.
        fs::create_directories(program.parent_path());
        fillWithDefaults(defaults);
        fs::create_directories(home);
        // A working folder without data files, so that the choice moves on to the player's own
        // folder.
        fs::create_directories(dir.file("empty"));
    }
    // In order: working folder, XDG_DATA_HOME, home folder and the program's file. XDG_DATA_HOME
    // is unset, which leads to the home folder unless a test fills it in.
    Surroundings surroundings() const { return {dir.file("empty"), std::nullopt, home.string(), program}; }
};

TEST(DataFolder, TheChoice) {
    ScratchFolder dir;
    fillWithDefaults(dir.file("full"));
    fillWithDefaults(dir.file("lacking"));
    fs::remove(dir.file("lacking") + "/blupawn.msk");
    fillWithDefaults(dir.file("odd"));
    fs::remove(dir.file("odd") + "/redking.fac");
    // The pipe takes the place of a piece file. Opening it to read would wait for a writer, so the
    // choice has to go by the name being there and not by the contents.
    ASSERT_EQ(mkfifo((dir.file("odd") + "/redking.fac").c_str(), 0644), 0);
    fs::create_directories(dir.file("records-only"));
    rftest::writeFile(dir.file("records-only") + "/records.sav", "0\r\n");
    fs::create_directories(dir.file("other"));
    rftest::writeFile(dir.file("other") + "/notes.txt", "mine\n");
    // Starts with the name of a data file but is none: names must match as a whole, or this folder
    // would wrongly count as a data folder.
    rftest::writeFile(dir.file("other") + "/redking.fac.tmp", "not a data file\n");
    const fs::path full = dir.file("full"), lacking = dir.file("lacking"), odd = dir.file("odd");
    const fs::path recordsOnly = dir.file("records-only"), other = dir.file("other");
    // Each row gives --data, the surroundings and the expected choice. asFound is true where the
    // working folder itself is used. Folders such as /x and /h need not exist, since the choice
    // only works out a path. In the last row "sub/../d2" becomes d2 under the working folder,
    // though there is no "sub" in it.
    const struct {
        const char* what;
        std::optional<std::string> data;
        fs::path working;
        std::optional<std::string> xdg, home;
        fs::path folder;
        bool asFound;
    } cases[] = {
        {"a folder of data files is used as it is", {}, full, "/x", "/h", full, true},
        {"one piece file missing: the game reports it there", {}, lacking, "/x", "/h", lacking, true},
        {"records.sav alone makes a data folder", {}, recordsOnly, "/x", "/h", recordsOnly, true},
        {"no data file at all: the player's own folder", {}, other, "/x", "/h", "/x/rumblefort", false},
        {"a pipe under a piece file's name is there: the game reports it", {}, odd, "/x", "/h", odd, true},
        {"without XDG_DATA_HOME: under the home folder", {}, other, {}, "/h", "/h/.local/share/rumblefort", false},
        {"a relative XDG_DATA_HOME is ignored", {}, other, "rel", "/h", "/h/.local/share/rumblefort", false},
        {"--data wins over a folder of data files", "/d", full, "/x", "/h", "/d", false},
        {"--data relative to the working folder", "sub/../d2", full, {}, {}, full / "d2", false},
    };
    for (const auto& c : cases) {
        const app::DataFolderChoice choice =
            app::chooseDataFolder(c.data, {c.working, c.xdg, c.home, "/usr/bin/rumblefort"});
        EXPECT_EQ(choice.folder, c.folder) << c.what;
        EXPECT_EQ(choice.asFound, c.asFound) << c.what;
    }
    // With no --data, no data file in the working folder and neither XDG_DATA_HOME nor a home
    // folder, there is nothing left to choose, and that is an error and not a guess.
    EXPECT_THROW(app::chooseDataFolder({}, {other, {}, {}, "/usr/bin/rumblefort"}), DataFolderError);
}

TEST(DataFolder, TheDefaultsAreFoundBesideTheProgram) {
    ScratchFolder dir;
    const fs::path program = dir.file("p/bin/rumblefort");
    fs::create_directories(program.parent_path());
    // The steps build on one another in the same tree p: first no defaults at all, then a build
    // folder, then an incomplete installed set beside it.
    EXPECT_EQ(app::findDefaults(program), std::nullopt);
    fillWithDefaults(dir.file("p/data"));  // a build folder: bin/ and data/
    EXPECT_EQ(app::findDefaults(program), fs::path(dir.file("p/data")));
    fillWithDefaults(dir.file("p/share/games/rumblefort"));  // installed: bin/ and share/games/rumblefort/
    fs::remove(dir.file("p/share/games/rumblefort/redking.fac"));
    EXPECT_EQ(app::findDefaults(program), fs::path(dir.file("p/data"))) << "an incomplete set is not the defaults";
    fillWithDefaults(dir.file("q/share/games/rumblefort"));
    // Asked for pixsmith, the answer is still the rumblefort folder: both programs share one set
    // of defaults, whatever the program's file is called.
    EXPECT_EQ(app::findDefaults(dir.file("q/bin/pixsmith")), fs::path(dir.file("q/share/games/rumblefort")));
    // share/rumblefort is the player's own folder when the prefix is ~/.local: never the defaults.
    fillWithDefaults(dir.file("r/share/rumblefort"));
    EXPECT_EQ(app::findDefaults(dir.file("r/bin/rumblefort")), std::nullopt);
}

TEST(DataFolder, TheFirstStartCreatesTheFolderWithEveryDefaultFile) {
    InstalledTree tree;
    Surroundings s = tree.surroundings();
    // None of these folders exist yet, so the whole chain has to be created, with the program's
    // own folder at its end.
    s.xdgDataHome = tree.dir.file("deep/down/data");
    const fs::path folder = app::prepareDataFolder({}, s);
    EXPECT_EQ(folder, fs::path(tree.dir.file("deep/down/data/rumblefort")));
    // The first loop proves that every default file arrived unchanged. It cannot see surplus
    // files, so the number of files is compared afterwards.
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(tree.defaults)) {
        EXPECT_EQ(readFile(folder / entry.path().filename()), readFile(entry.path())) << entry.path().filename();
        ++files;
    }
    size_t copied = 0;
    for (const auto& entry : fs::directory_iterator(folder)) copied += entry.is_regular_file();
    EXPECT_EQ(copied, files) << "nothing but the data files, no temporary file left";
}

// What the player has (an edited picture, the records, even a link) is never replaced; only what
// is missing comes from the defaults.
TEST(DataFolder, SeedingNeverReplacesAFile) {
    InstalledTree tree;
    const fs::path folder = tree.dir.file("mine");
    fs::create_directories(folder);
    std::ofstream(folder / "redking.fac") << "edited\n";
    std::ofstream(folder / "records.sav") << "mine\n";
    // The link leads nowhere, so a check that follows links would report the file as missing and
    // replace the link. Seeding has to look at the entry itself.
    fs::create_symlink("/nonexistent", folder / "bluking.fac");
    // Returns the names it copied, which lets the test tell a file that was kept from one that was
    // replaced by the same contents.
    const std::vector<std::string> copied = app::seedMissingFiles(tree.defaults, folder);
    EXPECT_EQ(readFile(folder / "redking.fac"), "edited\n");
    EXPECT_EQ(readFile(folder / "records.sav"), "mine\n");
    EXPECT_TRUE(fs::is_symlink(folder / "bluking.fac"));
    EXPECT_EQ(std::count(copied.begin(), copied.end(), "redking.fac"), 0);
    EXPECT_EQ(std::count(copied.begin(), copied.end(), "redking.msk"), 1);
    EXPECT_EQ(readFile(folder / "redking.msk"), readFile(tree.defaults / "redking.msk"));
    EXPECT_TRUE(app::seedMissingFiles(tree.defaults, folder).empty()) << "a second start copies nothing";
}

TEST(DataFolder, AFullDiskLeavesNoHalfCopiedFile) {
    InstalledTree tree;
    const fs::path folder = tree.dir.file("mine");
    fs::create_directories(folder);
    // Declared outside the block because the checks come after the limit is lifted. If nothing is
    // thrown it stays empty and the first check fails.
    std::string failure;
    {
        // Limits the size of a single file to 10240 bytes, so a copy breaks off in the middle of
        // writing, as on a full disk. The limit lasts until the end of this block.
        const rftest::FileSizeLimit full(10 * 1024);  // the pictures and masks fit, the kill pictures do not
        try {
            app::seedMissingFiles(tree.defaults, folder);
        } catch (const app::SeedError& e) {
            failure = e.what();
        }
    }
    EXPECT_NE(failure.find(".end: cannot be written"), std::string::npos) << failure;
    int copied = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // The broken copy may not remain under its temporary name either. Whatever does remain
        // must equal its default, so a later start can take it as complete.
        EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
        EXPECT_EQ(readFile(entry.path()), readFile(tree.defaults / name)) << name << " is whole";
        ++copied;
    }
    EXPECT_GT(copied, 0) << "the copies before it are kept";
}

// A link planted under the name a copy is first written to leads the copy nowhere else.
TEST(DataFolder, SeedingWritesNoFileThroughALinkPlantedInTheFolder) {
    InstalledTree tree;
    const fs::path folder = tree.dir.file("mine");
    fs::create_directories(folder);
    rftest::writeFile(tree.dir.file("victim"), "mine\n");
    // The target exists and has known contents, so a copy written through the link would show as a
    // change in the victim file.
    fs::create_symlink(tree.dir.file("victim"), folder / "redking.fac.seed.tmp");
    app::seedMissingFiles(tree.defaults, folder);
    EXPECT_EQ(readFile(tree.dir.file("victim")), "mine\n");
    EXPECT_EQ(readFile(folder / "redking.fac"), readFile(tree.defaults / "redking.fac"));
    // The finished file must be a regular one; renaming the planted link into place would leave a
    // link here.
    EXPECT_FALSE(fs::is_symlink(folder / "redking.fac"));
}

// A folder that cannot be used is named with the reason, and nothing in it changes.
TEST(DataFolder, AFolderThatCannotBeUsed) {
    InstalledTree tree;
    std::ofstream(tree.dir.file("plain")) << "a file\n";
    fs::create_directories(tree.dir.file("bare"));
    // The same surroundings but for the program's path, which lies in a place with no defaults
    // beside it. The folder can then be used as such, but not filled.
    Surroundings noDefaults = tree.surroundings();
    noDefaults.programFile = tree.dir.file("elsewhere/bin/rumblefort");
    // Three different causes: a parent that is a plain file, the folder itself being a plain file,
    // and an empty folder for which no defaults are found.
    const struct {
        std::string data;
        Surroundings s;
        std::string message;
    } cases[] = {
        {tree.dir.file("plain/sub"), tree.surroundings(),
         "data folder " + tree.dir.file("plain/sub") + ": cannot be created: Not a directory"},
        {tree.dir.file("plain"), tree.surroundings(), "data folder " + tree.dir.file("plain") + ": is not a folder"},
        {tree.dir.file("bare"), noDefaults,
         "data folder " + tree.dir.file("bare") + ": lacks the piece files, and no default data files were found"},
    };
    for (const auto& c : cases) {
        try {
            app::prepareDataFolder(c.data, c.s);
            ADD_FAILURE() << c.data;
        } catch (const DataFolderError& e) {
            // Only the beginning is compared, so a message may go on after the reason.
            EXPECT_EQ(std::string(e.what()).substr(0, c.message.size()), c.message);
        }
    }
    EXPECT_EQ(readFile(tree.dir.file("plain")), "a file\n");
    EXPECT_TRUE(fs::is_empty(tree.dir.file("bare")));
}

TEST(DataFolder, AFolderThatCannotBeWritten) {
    InstalledTree tree;
    const fs::path folder = tree.dir.file("locked");
    fs::create_directories(folder);
    std::ofstream(folder / "records.sav") << "mine\n";
    // Reading and entering stay allowed and writing is taken from everyone, the owner included, so
    // the failure can come only from the attempt to write.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    // The child below may run as another user, who has to be able to pass through the scratch
    // folder to reach the locked one.
    fs::permissions(tree.dir.str(), fs::perms::all);
    // Root may write into any folder, so the check runs in a child process as an ordinary user.
    EXPECT_EXIT(
        {
            if (geteuid() == 0 && setuid(65534) != 0) std::_Exit(2);
            try {
                // The exit status tells what happened in the child: 0 for the expected message, 2
                // if the change of user failed, 3 for another message and 4 if the folder was
                // accepted. _Exit ends the child at once, without exit handlers or buffered output
                // inherited from the parent.
                app::prepareDataFolder(folder.string(), tree.surroundings());
            } catch (const DataFolderError& e) {
                std::_Exit(std::string(e.what()) ==
                                   "data folder " + folder.string() + ": cannot be written: Permission denied"
                               ? 0
                               : 3);
            }
            std::_Exit(4);
        },
        testing::ExitedWithCode(0), "");
    // Gives the right to write back, without which an ordinary user could not remove the file in
    // it when the scratch folder is cleared away.
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_EQ(readFile(folder / "records.sav"), "mine\n");
    // Counts the entries: records.sav alone, so the failed attempt left no trial or temporary file
    // behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

}  // namespace
