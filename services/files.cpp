// Sequential text files of numbers on twelve channels.
#include "services/files.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "services/errors.h"
#include "services/number_form.h"

namespace svc {

struct FileChannels::Channel {
    std::string name;
    FileMode mode = FileMode::Read;
    int fd = -1;
    std::string buffer;   // read: the bytes not yet taken; written: the bytes not yet written
    size_t taken = 0;     // read: how much of buffer has been taken
    bool ended = false;   // read: the end of the file or a Ctrl-Z has been reached
    long numbers = 0;     // numbers read so far
    long line = 1;        // line of the next character read
    int lastChar = 0;     // to count CR LF as one line end
    int writeError = 0;   // the first failed write, reported again at close
    ContentHash written;  // what has gone to the file so far
};

namespace {

constexpr int kEnd = -1;
// Files written by period editors may end with a Ctrl-Z; the data ends there, wherever it stands.
constexpr int kEndOfText = 0x1A;
constexpr size_t kBufferSize = 4096;
// No number is longer than this; a file without line ends must not fill the memory.
constexpr size_t kLongestNumber = 64;

std::string reason(int err) { return std::strerror(err); }

std::string channelName(int channel) { return "channel " + std::to_string(channel); }

bool blank(int c) { return c == ' ' || c == '\t'; }

}  // namespace

FileChannels::FileChannels() : fs_(&system_) {}
FileChannels::FileChannels(FileSystem& fs) : fs_(&fs) {}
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

void FileChannels::checkFree(int channel) const {
    if (channel < 1 || channel > kChannels) throw ServiceError(channelName(channel), "outside 1..12");
    if (channels_[channel]) throw ServiceError(channelName(channel), "already open");
}

void FileChannels::open(const std::string& name, FileMode mode, int channel) {
    checkFree(channel);
    if (mode == FileMode::Write) {
        // Without O_NONBLOCK a pipe that nobody reads would hold the open for ever.
        const int fd = fs_->open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666);
        if (fd < 0) throw ServiceError(name, "could not be written: " + reason(errno));
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        openWriting(name, fd, channel);
        return;
    }
    // Opened without waiting, and refused unless it is a regular file: a pipe or a device would
    // block the read (or never end), a folder cannot be read as numbers. Reading a regular file
    // never waits, whatever the flag.
    const int fd = fs_->open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        throw ServiceError(name, err == ENOENT ? "missing" : "unreadable: " + reason(err));
    }
    struct stat st {};
    if (fs_->fstat(fd, &st) != 0) {
        const int err = errno;
        fs_->close(fd);
        throw ServiceError(name, "unreadable: " + reason(err));
    }
    if (!S_ISREG(st.st_mode)) {
        fs_->close(fd);
        throw ServiceError(name, "not a regular file");
    }
    auto ch = std::make_unique<Channel>();
    ch->name = name;
    ch->fd = fd;
    channels_[channel] = std::move(ch);
}

void FileChannels::openWriting(const std::string& name, int fd, int channel) {
    checkFree(channel);
    auto ch = std::make_unique<Channel>();
    ch->name = name;
    ch->mode = FileMode::Write;
    ch->fd = fd;
    channels_[channel] = std::move(ch);
}

int FileChannels::nextChar(Channel& ch) {
    if (ch.taken == ch.buffer.size()) {
        ch.buffer.resize(kBufferSize);
        ssize_t n;
        do n = fs_->read(ch.fd, ch.buffer.data(), kBufferSize);
        while (n < 0 && errno == EINTR);
        if (n < 0) {
            const int err = errno;
            ch.buffer.clear();
            ch.taken = 0;
            throw ServiceError(ch.name, "unreadable: " + reason(err));
        }
        ch.buffer.resize(static_cast<size_t>(n));
        ch.taken = 0;
        if (n == 0) return kEnd;
    }
    const int c = static_cast<unsigned char>(ch.buffer[ch.taken++]);
    if (c == '\n' && ch.lastChar != '\r') ++ch.line;
    if (c == '\r') ++ch.line;
    ch.lastChar = c;
    return c;
}

float FileChannels::readNumber(int channel) {
    Channel& ch = get(channel);
    if (ch.mode != FileMode::Read) throw ServiceError(ch.name, "opened for reading, not for writing");
    auto ended = [&] {
        return ServiceError(ch.name, "the data ended after " + std::to_string(ch.numbers) + " numbers");
    };
    if (ch.ended) throw ended();
    int c = nextChar(ch);
    while (blank(c) || c == '\r' || c == '\n') c = nextChar(ch);
    if (c == kEnd || c == kEndOfText) {
        ch.ended = true;
        throw ended();
    }
    const long line = ch.line;
    auto notANumber = [&] { return ServiceError(ch.name, "line " + std::to_string(line) + " is not a number"); };
    std::string text;
    size_t blanks = 0;  // blanks read after the text so far: part of it only if more text follows
    while (c != kEnd && c != kEndOfText && c != ',' && c != '\r' && c != '\n') {
        if (blank(c)) {
            ++blanks;
        } else {
            if (text.size() + blanks >= kLongestNumber) throw notANumber();
            text.append(blanks, ' ');
            blanks = 0;
            text += static_cast<char>(c);
        }
        c = nextChar(ch);
    }
    if (c == kEnd || c == kEndOfText) ch.ended = true;
    std::optional<float> value = parseNumber(text);
    if (!value) throw notANumber();
    ++ch.numbers;
    return *value;
}

void FileChannels::flush(Channel& ch) {
    size_t done = 0;
    while (!ch.writeError && done < ch.buffer.size()) {
        const ssize_t n = fs_->write(ch.fd, ch.buffer.data() + done, ch.buffer.size() - done);
        if (n > 0) {
            ch.written.add(ch.buffer.data() + done, static_cast<size_t>(n));
            done += static_cast<size_t>(n);
        } else if (n == 0 || errno != EINTR) {
            ch.writeError = n == 0 ? EIO : errno;
        }
    }
    ch.buffer.clear();
}

void FileChannels::writeNumber(int channel, float value) { writeText(channel, fileNumber(value) + "\r\n"); }

void FileChannels::writeText(int channel, const std::string& text) {
    Channel& ch = get(channel);
    if (ch.mode != FileMode::Write) throw ServiceError(ch.name, "opened for reading, not for writing");
    if (!ch.writeError) {
        ch.buffer += text;
        if (ch.buffer.size() >= kBufferSize) flush(ch);
    }
    if (ch.writeError) throw ServiceError(ch.name, "could not be written: " + reason(ch.writeError));
}

ContentHash FileChannels::close(int channel) {
    get(channel);
    std::unique_ptr<Channel> ch = std::move(channels_[channel]);
    if (ch->mode == FileMode::Read) {
        fs_->close(ch->fd);
        return {};
    }
    // A written file is on the disk when close returns, or the caller hears why not.
    flush(*ch);
    int err = ch->writeError;
    if (!err && fs_->fsync(ch->fd) != 0) err = errno;
    if (fs_->close(ch->fd) != 0 && !err) err = errno;
    if (err) throw ServiceError(ch->name, "could not be written: " + reason(err));
    return ch->written;
}

void FileChannels::discard(int channel) noexcept {
    if (!isOpen(channel)) return;
    fs_->close(channels_[channel]->fd);
    channels_[channel].reset();
}

void FileChannels::closeAll() noexcept {
    for (int ch = 1; ch <= kChannels; ++ch) {
        // What was written goes to the file, as far as it can; nothing waits for the disk.
        if (isOpen(ch) && channels_[ch]->mode == FileMode::Write) flush(*channels_[ch]);
        discard(ch);
    }
}

}  // namespace svc
