// Seeding a data folder from the defaults: what is missing is copied, nothing is overwritten.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "app/seed_files.h"

namespace {

namespace fs = std::filesystem;

void write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(SeedFiles, CopiesWhatIsMissingAndKeepsWhatIsThere) {
    const fs::path root = fs::temp_directory_path() / ("rf_seed_" + std::to_string(::getpid()));
    fs::remove_all(root);
    const fs::path defaults = root / "defaults", folder = root / "folder" / "inner";
    fs::create_directories(defaults / "sub");
    write(defaults / "redking.fac", "default king");
    write(defaults / "logo.fac", "default logo");
    write(defaults / "records.sav", "default records");
    EXPECT_EQ(app::seedMissingFiles(defaults, folder),
              (std::vector<std::string>{"logo.fac", "records.sav", "redking.fac"}))
        << "a missing folder is made; folders among the defaults are not files";
    EXPECT_EQ(read(folder / "redking.fac"), "default king");
    EXPECT_FALSE(fs::exists(folder / "sub"));

    write(folder / "redking.fac", "edited king");
    fs::remove(folder / "logo.fac");
    fs::remove(folder / "records.sav");
    fs::create_symlink(root / "nowhere", folder / "records.sav");  // dangling: still something there
    EXPECT_EQ(app::seedMissingFiles(defaults, folder), std::vector<std::string>{"logo.fac"});
    EXPECT_EQ(read(folder / "redking.fac"), "edited king");
    EXPECT_TRUE(fs::is_symlink(folder / "records.sav"));

    EXPECT_THROW(app::seedMissingFiles(root / "no-such-defaults", folder), fs::filesystem_error);
    fs::remove_all(root);
}

}  // namespace
