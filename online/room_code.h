#pragma once
// Invites: the secret that names a room and keys its messages. 140 random bits written as 28
// characters of an alphabet without look-alikes (no I, L, O or U), in seven groups of four:
// "K7QM-2XWD-9PQR-ABCD-EFGH-JKMN-PQRS", short enough to read out and type.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace online {

inline constexpr std::string_view kCodeAlphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";  // 32 = 2^5
inline constexpr int kCodeLength = 28;                                                 // 140 bits
inline constexpr int kCodeGroup = 4;
inline constexpr size_t kCodeBytes = 18;  // random bytes drawn for one: their first 140 bits count

// The invite of the first 140 bits of `bits` (most significant first).
std::string roomCodeOf(const std::array<uint8_t, kCodeBytes>& bits);

// A new invite from the system's secure random source; throws std::runtime_error when it fails.
std::string newRoomCode();

// The invite a player typed, in its one written form: case and dashes do not matter, and the
// look-alikes read as what they resemble (O as 0, I and L as 1). None when it is not an invite.
std::optional<std::string> normalRoomCode(std::string_view typed);

}  // namespace online
