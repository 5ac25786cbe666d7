/*
 * Builds 28 plain characters, either five bits at a time from random bytes or one by one from
 * typed text, and adds the dashes last. Both ways end in the same grouping step, so an invite
 * typed back equals the one handed out.
 */
#include "online/room_code.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace online {

namespace {

std::string grouped(const std::string& plain) {
    std::string out;
    for (size_t i = 0; i < plain.size(); ++i) {
        if (i > 0 && i % kCodeGroup == 0) out += '-';
        out += plain[i];
    }
    return out;
}

}  // namespace

std::string roomCodeOf(const std::array<uint8_t, kCodeBytes>& bits) {
    std::string plain;
    for (int i = 0; i < kCodeLength; ++i) {
        int value = 0;
        for (int b = 0; b < 5; ++b) {
            const int at = 5 * i + b;
            // For i = 1 the bits are 5 to 9: the low three of byte 0, then the top two of byte 1.
            // The last index is 139, so the low four bits of byte 17 go unused.
            value = value << 1 | ((bits[static_cast<size_t>(at / 8)] >> (7 - at % 8)) & 1);
        }
        plain += kCodeAlphabet[static_cast<size_t>(value)];
    }
    return grouped(plain);
}

std::string newRoomCode() {
    std::array<uint8_t, kCodeBytes> bits{};
    // getentropy: the system's secure source here, the browser's crypto.getRandomValues in the page.
    if (getentropy(bits.data(), bits.size()) != 0)
        throw std::runtime_error(std::string("no random numbers for an invite: ") + std::strerror(errno));
    return roomCodeOf(bits);
}

std::optional<std::string> normalRoomCode(std::string_view typed) {
    std::string plain;
    for (const char c : typed) {
        if (c == '-') continue;
        char up = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (up == 'O') up = '0';
        if (up == 'I' || up == 'L') up = '1';
        // The length is tested before appending, so a 29th character refuses the text instead of
        // being cut off.
        if (kCodeAlphabet.find(up) == std::string_view::npos || plain.size() == kCodeLength) return std::nullopt;
        plain += up;
    }
    if (plain.size() != kCodeLength) return std::nullopt;
    return grouped(plain);
}

}  // namespace online
