#pragma once
// Reading a whole file given on the command line or found in the data folder, at most a cap. Only a
// regular file is read: a named pipe, a device or a socket is refused unread, opened without
// waiting (a pipe nobody writes would hold the open for ever), and so is a folder or anything
// larger than the cap.
#include <sys/types.h>

#include <cstddef>
#include <string>

namespace app {

// False with `problem` set ("missing", "a folder, not WHAT", "a named pipe, not WHAT", "a device,
// not WHAT", "larger than N bytes, the most WHAT may hold", "unreadable: reason") when the file
// cannot be read whole.
bool readCappedFile(const std::string& path, size_t most, const std::string& what, std::string& text,
                    std::string& problem);

// What anything but a regular file is, for a message: "a folder", "a named pipe", "a device", "a
// socket"; "" for a regular file.
std::string notRegularKind(mode_t mode);

}  // namespace app
