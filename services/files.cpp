// Sequential text files of numbers on twelve channels.
#include "services/files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "services/errors.h"
#include "services/number_form.h"

namespace svc {

struct FileChannels::Channel {
    std::string name;
    FileMode mode = FileMode::Read;
    FILE* file = nullptr;
    long numbers = 0;  // numbers read so far
    long line = 1;     // line of the next character read
    int lastChar = 0;  // to count CR LF as one line end
    int writeError = 0;  // the first failed write, reported again at close
};

namespace {

// Files written by period editors may end with a Ctrl-Z; the data ends there.
constexpr int kEndOfText = 0x1A;

std::string reason(int err) { return std::strerror(err); }

std::string channelName(int channel) { return "channel " + std::to_string(channel); }

}  // namespace

FileChannels::FileChannels() = default;
FileChannels::~FileChannels() { closeAll(); }

bool FileChannels::isOpen(int channel) const {
    return channel >= 1 && channel <= kChannels && channels_[channel] != nullptr;
}

bool FileChannels::anyOpenForWriting() const {
    for (const auto& c : channels_)
        if (c && c->mode == FileMode::Write) return true;
    return false;
}

FileChannels::Channel& FileChannels::get(int channel) {
    if (channel < 1 || channel > kChannels) throw ServiceError(channelName(channel), "outside 1..12");
    if (!channels_[channel]) throw ServiceError(channelName(channel), "not open");
    return *channels_[channel];
}

void FileChannels::open(const std::string& name, FileMode mode, int channel) {
    if (channel < 1 || channel > kChannels) throw ServiceError(channelName(channel), "outside 1..12");
    if (channels_[channel]) throw ServiceError(channelName(channel), "already open");
    auto ch = std::make_unique<Channel>();
    ch->name = name;
    ch->mode = mode;
    if (mode == FileMode::Read) {
        struct stat st {};
        if (::stat(name.c_str(), &st) != 0) {
            const int err = errno;
            if (err == ENOENT) throw ServiceError(name, "missing");
            throw ServiceError(name, "unreadable: " + reason(err));
        }
        if (S_ISDIR(st.st_mode)) throw ServiceError(name, "unreadable: " + reason(EISDIR));
        ch->file = std::fopen(name.c_str(), "rb");
        if (!ch->file) {
            const int err = errno;
            throw ServiceError(name, err == ENOENT ? "missing" : "unreadable: " + reason(err));
        }
    } else {
        ch->file = std::fopen(name.c_str(), "wb");
        if (!ch->file) throw ServiceError(name, "could not be written: " + reason(errno));
    }
    channels_[channel] = std::move(ch);
}

float FileChannels::readNumber(int channel) {
    Channel& ch = get(channel);
    if (ch.mode != FileMode::Read) throw ServiceError(ch.name, "opened for writing, not for reading");
    auto next = [&]() {
        const int c = std::fgetc(ch.file);
        if (c == EOF && std::ferror(ch.file)) throw ServiceError(ch.name, "unreadable: " + reason(errno));
        if (c == '\n' && ch.lastChar != '\r') ++ch.line;
        if (c == '\r') ++ch.line;
        ch.lastChar = c;
        return c;
    };
    int c = next();
    while (c == ' ' || c == '\t' || c == '\r' || c == '\n') c = next();
    if (c == kEndOfText) c = EOF;
    if (c == EOF) throw ServiceError(ch.name, "the data ended after " + std::to_string(ch.numbers) + " numbers");
    const long line = ch.line;
    std::string text;
    // No number is longer than this; a file without line ends must not fill the memory.
    constexpr size_t kLongestNumber = 64;
    while (c != EOF && c != kEndOfText && c != ',' && c != '\r' && c != '\n') {
        if (text.size() == kLongestNumber)
            throw ServiceError(ch.name, "line " + std::to_string(line) + " is not a number");
        text += static_cast<char>(c);
        c = next();
    }
    std::optional<float> value = parseNumber(text);
    if (!value) throw ServiceError(ch.name, "line " + std::to_string(line) + " is not a number");
    ++ch.numbers;
    return *value;
}

void FileChannels::writeNumber(int channel, float value) {
    Channel& ch = get(channel);
    if (ch.mode != FileMode::Write) throw ServiceError(ch.name, "opened for reading, not for writing");
    const std::string text = fileNumber(value) + "\r\n";
    if (std::fwrite(text.data(), 1, text.size(), ch.file) != text.size()) {
        if (!ch.writeError) ch.writeError = errno ? errno : EIO;
        throw ServiceError(ch.name, "could not be written: " + reason(ch.writeError));
    }
}

void FileChannels::close(int channel) {
    get(channel);
    std::unique_ptr<Channel> ch = std::move(channels_[channel]);
    if (ch->mode == FileMode::Read) {
        std::fclose(ch->file);
        return;
    }
    // A written file is on the disk when close returns, or the caller hears why not.
    int err = ch->writeError;
    if (!err && std::fflush(ch->file) != 0) err = errno;
    if (!err && ::fsync(::fileno(ch->file)) != 0) err = errno;
    if (std::fclose(ch->file) != 0 && !err) err = errno;
    if (err) throw ServiceError(ch->name, "could not be written: " + reason(err));
}

void FileChannels::closeAll() noexcept {
    for (auto& ch : channels_) {
        if (ch && ch->file) std::fclose(ch->file);
        ch.reset();
    }
}

}  // namespace svc
