#pragma once
// A fresh folder of its own for one test, and reading and writing the files in it.
#include <filesystem>
#include <string>
#include <vector>

namespace rftest {

// A new, empty folder under the temporary folder, always with a name of its own (two test
// programs, or two runs at once, never meet); removed with everything in it afterwards.
class ScratchFolder {
public:
    enum Mode { Beside, Enter };  // Enter: the working folder while the object lives
    explicit ScratchFolder(Mode mode = Beside);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
    std::filesystem::path previous_;  // the working folder before, when entered
};

// Makes `dir` the working folder for the lifetime of the object.
class ScopedChdir {
public:
    explicit ScopedChdir(const std::filesystem::path& dir);
    ~ScopedChdir();

private:
    std::filesystem::path previous_;
};

// Copies the build's default data files (pictures, masks, kill pictures, logo) into `to`.
void copyDefaultDataFiles(const std::filesystem::path& to);

// Whole files as bytes; reading a file that is not there throws.
std::string readFile(const std::filesystem::path& p);
void writeFile(const std::filesystem::path& p, const std::string& content);
// Files of numbers as the programs write them: one a line, CR LF.
void writeLines(const std::filesystem::path& p, const std::vector<std::string>& lines);
void writeNumbers(const std::filesystem::path& p, const std::vector<int>& values);
std::vector<int> readNumbers(const std::filesystem::path& p);

}  // namespace rftest
