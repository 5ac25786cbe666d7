#pragma once
// Reading a whole file given on the command line or found in the data folder, at most a cap: a
// file, or a pipe such as a shell's <(...); a folder, and anything larger than the cap (an
// endless device included), is refused unread.
#include <cstddef>
#include <string>

namespace app {

// False with `problem` set ("missing", "a folder, not WHAT", "larger than N bytes, the most WHAT
// may hold", "unreadable: reason") when the file cannot be read whole.
bool readCappedFile(const std::string& path, size_t most, const std::string& what, std::string& text,
                    std::string& problem);

}  // namespace app
