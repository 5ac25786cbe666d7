// Seeding a data folder from the defaults: what is missing is copied, nothing is overwritten.
#include <gtest/gtest.h>

#include <filesystem>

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
    // A folder among the defaults must be skipped, neither listed in the result nor created in the
    // target.
    fs::create_directories(defaults / "sub");
    writeFile(defaults / "redking.fac", "default king");
    writeFile(defaults / "logo.fac", "default logo");
    writeFile(defaults / "records.sav", "default records");
    // The comparison depends on order: the files were written as redking, logo, records, but the
    // names must come back sorted.
    EXPECT_EQ(app::seedMissingFiles(defaults, folder),
              (std::vector<std::string>{"logo.fac", "records.sav", "redking.fac"}))
        << "folders among the defaults are not files";
    EXPECT_EQ(readFile(folder / "redking.fac"), "default king");
    EXPECT_FALSE(fs::exists(folder / "sub"));

    writeFile(folder / "redking.fac", "edited king");
    fs::remove(folder / "logo.fac");
    fs::remove(folder / "records.sav");
    // exists() follows links and answers false for this one, so seeding that relied on it alone
    // would count records.sav as missing.
    fs::create_symlink(root.path() / "nowhere", folder / "records.sav");  // dangling: still something there
    EXPECT_EQ(app::seedMissingFiles(defaults, folder), std::vector<std::string>{"logo.fac"});
    EXPECT_EQ(readFile(folder / "redking.fac"), "edited king");
    // is_symlink looks at the link itself, so it shows that no copy has taken its place.
    EXPECT_TRUE(fs::is_symlink(folder / "records.sav"));

    // A missing defaults folder must raise an error, since an empty list would look like nothing
    // to copy.
    EXPECT_THROW(app::seedMissingFiles(root.path() / "no-such-defaults", folder), app::SeedError);
}

}  // namespace
