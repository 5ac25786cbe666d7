#pragma once
// Text files from the player's editor may begin with a UTF-8 byte-order mark; every reader of
// such a file (key scripts, positions, game files, the options file) skips it.
#include <string_view>

namespace svc {

inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

inline std::string_view withoutByteOrderMark(std::string_view text) {
    return text.substr(0, kByteOrderMark.size()) == kByteOrderMark ? text.substr(kByteOrderMark.size()) : text;
}

}  // namespace svc
