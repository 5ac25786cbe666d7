/*
 * Draws room codes and brings typed ones to the same form. Both use one alphabet and one place for
 * the dash, so normalRoomCode gives a drawn code back unchanged.
 */
#include "online/room_code.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace online {

std::string roomCodeOf(uint64_t bits) {
    std::string code;
    // Highest five bits first: i runs from 7 to 0, and the dash follows i = 4, the fourth
    // character.
    for (int i = kCodeLength - 1; i >= 0; --i) {
        code += kCodeAlphabet[(bits >> (5 * i)) & 31];
        if (i == kCodeLength / 2) code += '-';
    }
    return code;
}

std::string newRoomCode() {
    uint64_t bits = 0;
    // getentropy: the system's secure source here, the browser's crypto.getRandomValues in the page.
    if (getentropy(&bits, 5) != 0)
        throw std::runtime_error(std::string("no random numbers for a room code: ") + std::strerror(errno));
    return roomCodeOf(bits);
}

std::optional<std::string> normalRoomCode(std::string_view typed) {
    std::string plain;
    for (const char c : typed) {
        // Dashes are skipped wherever they stand: "k7-qm2xwd" becomes "K7QM-2XWD".
        if (c == '-') continue;
        char up = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (up == 'O') up = '0';
        if (up == 'I' || up == 'L') up = '1';
        // U is refused, not replaced, and so is a ninth character.
        if (kCodeAlphabet.find(up) == std::string_view::npos || plain.size() == kCodeLength) return std::nullopt;
        plain += up;
    }
    if (plain.size() != kCodeLength) return std::nullopt;
    return plain.substr(0, 4) + "-" + plain.substr(4);
}

}  // namespace online
