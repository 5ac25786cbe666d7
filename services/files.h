#pragma once
// Sequential text files of numbers on channels 1..12, in the working directory.
#include <array>
#include <cstdio>
#include <memory>
#include <string>

#include "services/types.h"

namespace svc {

class FileChannels {
public:
    static constexpr int kChannels = 12;
    FileChannels();
    ~FileChannels();
    FileChannels(const FileChannels&) = delete;
    FileChannels& operator=(const FileChannels&) = delete;

    // All throw ServiceError naming the file and the problem: "missing", "unreadable: <reason>",
    // "the data ended after N numbers", "line L is not a number", "could not be written: <reason>",
    // and for a caller's fault "channel 13: outside 1..12", "channel 3: not open", "channel 3: already open".
    void open(const std::string& name, FileMode mode, int channel);
    float readNumber(int channel);
    void writeNumber(int channel, float value);
    // Closing a written file flushes it to disk (fsync) and reports a failure to do so.
    void close(int channel);
    void closeAll() noexcept;  // closes whatever is open, ignoring failures
    bool isOpen(int channel) const;
    bool anyOpenForWriting() const;

private:
    struct Channel;
    std::array<std::unique_ptr<Channel>, kChannels + 1> channels_;
    Channel& get(int channel);
};

}  // namespace svc
