#pragma once
// Sequential text files of numbers on channels 1..12, in the working directory.
#include <array>
#include <memory>
#include <string>

#include "services/content_hash.h"
#include "services/file_system.h"
#include "services/types.h"

namespace svc {

class FileChannels {
public:
    static constexpr int kChannels = 12;
    FileChannels();  // on the system's own file calls
    explicit FileChannels(FileSystem& fs);
    ~FileChannels();
    FileChannels(const FileChannels&) = delete;
    FileChannels& operator=(const FileChannels&) = delete;

    // All throw ServiceError naming the file and the problem: "missing", "not a regular file",
    // "unreadable: <reason>", "the data ended after N numbers", "line L is not a number",
    // "could not be written: <reason>", and for a caller's fault "channel 13: outside 1..12",
    // "channel 3: not open", "channel 3: already open".
    // Reading never blocks: anything but a regular file (a pipe, a device, a folder) is refused.
    void open(const std::string& name, FileMode mode, int channel);
    // Writes to `fd`, an open file that the channel now owns, under `name` in its messages.
    void openWriting(const std::string& name, int fd, int channel);
    float readNumber(int channel);
    void writeNumber(int channel, float value);
    void writeText(int channel, const std::string& text);  // the bytes as they are, for text files
    // Closing a written file flushes it to disk (fsync) and reports a failure to do so; it returns
    // what was written (nothing for a file that was read).
    ContentHash close(int channel);
    void discard(int channel) noexcept;  // closes the channel if open, without syncing, ignoring failures
    void closeAll() noexcept;            // writes out what is buffered and closes whatever is open, ignoring failures
    bool isOpen(int channel) const;
    bool anyOpenForWriting() const;

    void useFileSystem(FileSystem& fs) { fs_ = &fs; }

private:
    struct Channel;
    FileSystem system_;
    FileSystem* fs_;
    std::array<std::unique_ptr<Channel>, kChannels + 1> channels_;
    Channel& get(int channel);
    void checkFree(int channel) const;
    void flush(Channel& ch);
    int nextChar(Channel& ch);
};

}  // namespace svc
