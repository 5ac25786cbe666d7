/*
 * Opens the path once and makes each check on that descriptor, so the kind and size tested belong
 * to the file that is then read. The kind is tested first, then the size, then the bytes are
 * counted again while reading. A failure after the open goes through one lambda that closes the
 * descriptor.
 */
#include "app/capped_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace app {

std::string notRegularKind(mode_t mode) {
    if (S_ISREG(mode)) return "";
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

bool readCappedFile(const std::string& path, size_t most, const std::string& what, std::string& text,
                    std::string& problem) {
    // Without O_NONBLOCK a named pipe that nobody writes would hold the open for ever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        problem = errno == ENOENT ? "missing" : std::string("unreadable: ") + std::strerror(errno);
        return false;
    }
    // The reason is built before this runs, so close cannot disturb the errno it quotes.
    const auto fail = [&](std::string why) {
        problem = std::move(why);
        ::close(fd);
        return false;
    };
    const std::string tooLarge = "larger than " + std::to_string(most) + " bytes, the most " + what + " may hold";
    struct stat st {};
    if (::fstat(fd, &st) != 0) return fail(std::string("unreadable: ") + std::strerror(errno));
    if (const std::string kind = notRegularKind(st.st_mode); !kind.empty()) return fail(kind + ", not " + what);
    if (static_cast<unsigned long long>(st.st_size) > most) return fail(tooLarge);
    text.clear();
    char chunk[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return fail(std::string("unreadable: ") + std::strerror(errno));
        if (got == 0) break;
        // The file may grow after fstat, so the cap is tested before each append: with a cap of 10
        // and 8 bytes held, a read of 3 fails.
        if (text.size() + static_cast<size_t>(got) > most) return fail(tooLarge);
        text.append(chunk, static_cast<size_t>(got));
    }
    ::close(fd);
    return true;
}

}  // namespace app
