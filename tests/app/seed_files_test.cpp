// Seeding a data folder from the defaults: what is missing is copied, nothing is overwritten.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "app/seed_files.h"
#include "scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using rftest::readFile;
using rftest::writeFile;

TEST(SeedFiles, CopiesWhatIsMissingAndKeepsWhatIsThere) {
    rftest::ScratchFolder root;
    const fs::path defaults = root.path() / "defaults", folder = root.path() / "folder";
    fs::create_directories(folder);
    fs::create_directories(defaults / "sub");
    writeFile(defaults / "redking.fac", "default king");
    writeFile(defaults / "logo.fac", "default logo");
    writeFile(defaults / "records.sav", "default records");
    // The names come back sorted, though a folder is listed in no set order, so the list can be
    // compared as a whole.
    EXPECT_EQ(app::seedMissingFiles(defaults, folder),
              (std::vector<std::string>{"logo.fac", "records.sav", "redking.fac"}))
        << "folders among the defaults are not files";
    EXPECT_EQ(readFile(folder / "redking.fac"), "default king");
    EXPECT_FALSE(fs::exists(folder / "sub"));

    // The folder now holds an edited file, a missing one and a link that leads nowhere; only the
    // missing one may be copied.
    writeFile(folder / "redking.fac", "edited king");
    fs::remove(folder / "logo.fac");
    fs::remove(folder / "records.sav");
    fs::create_symlink(root.path() / "nowhere", folder / "records.sav");  // dangling: still something there
    EXPECT_EQ(app::seedMissingFiles(defaults, folder), std::vector<std::string>{"logo.fac"});
    EXPECT_EQ(readFile(folder / "redking.fac"), "edited king");
    // Asks about the link itself, since fs::exists would follow it and find nothing.
    EXPECT_TRUE(fs::is_symlink(folder / "records.sav"));

    // A missing defaults folder is an error, not an empty list that would look like nothing to do.
    EXPECT_THROW(app::seedMissingFiles(root.path() / "no-such-defaults", folder), app::SeedError);
}

// Programs starting at once on a new data folder: each seeding waits for the other, so every one
// succeeds and every file arrives whole, once.
TEST(SeedFiles, ProgramsSeedingOneFolderAtOnceAllSucceed) {
    rftest::ScratchFolder root;
    const fs::path defaults = root.path() / "defaults";
    fs::create_directories(defaults);
    // The letter depends on the number, so a file cut short shows by its length and most mixed-up
    // files by their letter.
    for (int i = 0; i < 40; ++i) writeFile(defaults / ("file" + std::to_string(i)), std::string(2000, 'a' + i % 26));
    for (int round = 0; round < 3; ++round) {
        const fs::path folder = root.path() / ("folder" + std::to_string(round));
        fs::create_directories(folder);
        constexpr int kPrograms = 6;
        // Sized before the threads start, and each thread writes only its own element, so no lock
        // is needed; they are read after the joins.
        std::vector<std::string> failures(kPrograms);
        std::vector<size_t> copied(kPrograms);
        std::vector<std::thread> programs;
        for (int p = 0; p < kPrograms; ++p)
            programs.emplace_back([&, p] {
                // An exception leaving a thread's function would end the whole test program, so it
                // is kept as text for the main thread to check.
                try {
                    copied[p] = app::seedMissingFiles(defaults, folder).size();
                } catch (const app::SeedError& e) {
                    failures[p] = e.what();
                }
            });
        for (std::thread& t : programs) t.join();
        size_t total = 0;
        for (int p = 0; p < kPrograms; ++p) {
            EXPECT_EQ(failures[p], "") << "round " << round;
            total += copied[p];
        }
        // How the 40 files are shared among the six is left to chance; only the sum is fixed.
        EXPECT_EQ(total, 40u) << "each file copied once";
        for (int i = 0; i < 40; ++i)
            ASSERT_EQ(readFile(folder / ("file" + std::to_string(i))), std::string(2000, 'a' + i % 26));
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 40) << "no copy left over";
    }
}

}  // namespace
