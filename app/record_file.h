#pragma once
// The file --record writes: never one the run reads (the key script played, by whatever name or
// link it is reached) nor a file of the data folder, and replaced only once the run has ended.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace app {

// Why `file` may not take a recording, or "" when it may: it is one of `scripts` (the same file
// on the same device, however named), or a file of the data folder `dataFolder`.
std::string recordRefusal(const std::string& file, const std::vector<std::string>& scripts,
                          const std::filesystem::path& dataFolder);

// The recording is written key by key to FILE.tmp beside FILE (so a crash keeps what was played
// there, and FILE as it was), and put in place by finish() when every key was written: after a
// write error FILE stays as it was and FILE.tmp goes. Anything but a regular file (a named pipe,
// a device, a terminal) is refused.
class RecordFile {
public:
    // Opens it; on failure stream() is null and problem() says why.
    explicit RecordFile(const std::string& file);
    ~RecordFile();
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    std::FILE* stream() const { return out_; }
    const std::string& problem() const { return problem_; }
    // Flushes it to disk and puts it in place: "" or what went wrong.
    std::string finish();

private:
    std::FILE* out_ = nullptr;
    std::string destination_;
    std::string temporary_;
    std::string problem_;
};

}  // namespace app
