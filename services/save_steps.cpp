// Folder syncs, file hashes and the marker of a save in progress.
#include "services/save_steps.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <sstream>

namespace svc::save {

namespace {

// Markers already on disk are recognised by this exact text: change it, and recovery passes over
// those an earlier build left behind.
constexpr const char* kMarkerHeader = "rumblefort save in progress\n";
constexpr const char* kMarkerEnd = "end\n";

// Opens a regular file for reading without ever waiting on it or following a link; -1 otherwise.
int openRegular(FileSystem& fs, const std::string& path) {
    // Without O_NONBLOCK, opening a FIFO would wait for a writer. O_NOFOLLOW covers only the last
    // part of the path; links among its folders are still followed.
    const int fd = fs.open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st {};
    // Checks the open descriptor, not the path, so the file checked is the one that is read.
    if (fs.fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        fs.close(fd);
        return -1;
    }
    return fd;
}

// Reads a regular file from start to end, handing `take` each piece; false when it cannot be
// read or `take` refuses a piece.
template <typename Take>
bool readRegular(FileSystem& fs, const std::string& path, Take take) {
    const int fd = openRegular(fs, path);
    if (fd < 0) return false;
    char buffer[4096];
    bool ok = true;
    for (;;) {
        const ssize_t n = fs.read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        if (!take(buffer, static_cast<size_t>(n))) {
            ok = false;
            break;
        }
    }
    fs.close(fd);
    return ok;
}

}  // namespace

std::string folderOf(const std::string& path) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // A plain "a.dat" has an empty parent, which could not be opened as a folder.
    return folder.empty() ? "." : folder.string();
}

int syncFolder(FileSystem& fs, const std::string& folder) {
    const int fd = fs.open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return 0;
    int err = 0;
    // EINVAL is how fsync reports a descriptor that cannot be synced. The error is kept before
    // close can overwrite errno.
    if (fs.fsync(fd) != 0 && errno != EINVAL) err = errno;
    fs.close(fd);
    return err;
}

std::optional<ContentHash> hashOfFile(FileSystem& fs, const std::string& path) {
    ContentHash hash;
    // The comma expression yields true, so no piece is refused; an empty file gives the hash of no
    // bytes, not nullopt.
    if (!readRegular(fs, path, [&](const char* data, size_t size) { return hash.add(data, size), true; }))
        return std::nullopt;
    return hash;
}

int clearTemporaryName(FileSystem& fs, const std::string& path) {
    if (fs.unlink(path.c_str()) == 0 || errno == ENOENT) return 0;
    const int refused = errno;
    struct stat st {};
    // Systems differ in the error for unlinking a folder, and EPERM has other causes too, so lstat
    // decides. The saved errno is returned because lstat may have changed it.
    if ((refused != EISDIR && refused != EPERM) || ::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return refused;
    if (fs.rmdir(path.c_str()) == 0) return 0;
    if (errno != ENOTEMPTY && errno != EEXIST) return errno;
    constexpr int kMostAside = 100;
    for (int n = 1; n <= kMostAside; ++n) {
        const std::string aside = path + ".in-the-way" + (n > 1 ? "." + std::to_string(n) : "");
        // lstat also counts a dangling link as taken, so the rename does not replace it.
        if (::lstat(aside.c_str(), &st) == 0) continue;
        if (fs.rename(path.c_str(), aside.c_str()) == 0) return 0;
        return errno;
    }
    return EEXIST;
}

std::optional<std::string> readSmallFile(FileSystem& fs, const std::string& path, size_t limit) {
    std::string text;
    auto take = [&](const char* data, size_t size) {
        // Exactly `limit` bytes still pass; one more stops the reading and discards the text.
        if (text.size() + size > limit) return false;
        text.append(data, size);
        return true;
    };
    if (!readRegular(fs, path, take)) return std::nullopt;
    return text;
}

// The header, then for each file a line "BYTES HASH" and its two paths, each as "LENGTH PATH" on
// a line (the length lets a path hold any character), then "end".
std::string markerText(const std::vector<MarkedFile>& files) {
    std::ostringstream out;
    out << kMarkerHeader << files.size() << "\n";
    for (const MarkedFile& f : files) {
        // std::hex stays in force until reset: without std::dec a ten-character path would get the
        // length "a", which parseMarker reads as decimal.
        out << f.content.bytes << " " << std::hex << f.content.value << std::dec << "\n";
        out << f.temporary.size() << " " << f.temporary << "\n";
        out << f.destination.size() << " " << f.destination << "\n";
    }
    out << kMarkerEnd;
    return out.str();
}

bool looksLikeMarker(const std::string& text) {
    const std::string header = kMarkerHeader;
    return text.compare(0, header.size(), header) == 0;
}

bool beginsAMarker(const std::string& text) {
    const std::string header = kMarkerHeader;
    // A whole header gives false here, while empty text gives true, so the two header tests never
    // both hold.
    return text.size() < header.size() && header.compare(0, text.size(), text) == 0;
}

std::optional<std::vector<MarkedFile>> parseMarker(const std::string& text) {
    if (!looksLikeMarker(text)) return std::nullopt;
    std::istringstream in(text.substr(std::string(kMarkerHeader).size()));
    size_t count = 0;
    // At least one file is required because recovery takes files.front() of the result. markerText
    // does not check the bounds, so its callers must keep to 1 to 16 files.
    if (!(in >> count) || in.get() != '\n' || count == 0 || count > 16) return std::nullopt;
    auto path = [&](std::string& out) {
        size_t length = 0;
        // The length is bounded before it sizes the string. Just one space is consumed, then the
        // count rules: "10 save 1.tmp" yields "save 1.tmp", inner space included.
        if (!(in >> length) || in.get() != ' ' || length == 0 || length > 4096) return false;
        out.resize(length);
        return static_cast<bool>(in.read(out.data(), static_cast<std::streamsize>(length))) && in.get() == '\n';
    };
    std::vector<MarkedFile> files(count);
    for (MarkedFile& f : files) {
        if (!(in >> f.content.bytes) || in.get() != ' ') return std::nullopt;
        if (!(in >> std::hex >> f.content.value >> std::dec) || in.get() != '\n') return std::nullopt;
        if (!path(f.temporary) || !path(f.destination)) return std::nullopt;
    }
    std::string rest((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The end line must be the very last thing, so a marker cut off anywhere, even within "end",
    // is refused.
    if (rest != kMarkerEnd) return std::nullopt;
    return files;
}

}  // namespace svc::save
