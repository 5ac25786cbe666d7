#pragma once
// Room codes: 40 random bits written as eight characters of an alphabet without look-alikes
// (no I, L, O or U), in two groups of four: "K7QM-2XWD".
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace online {

inline constexpr std::string_view kCodeAlphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";  // 32 = 2^5
inline constexpr int kCodeLength = 8;                                                  // 40 bits

// The code of the 40 low bits of `bits`.
std::string roomCodeOf(uint64_t bits);

// A new code from the system's secure random source; throws std::runtime_error when it fails.
std::string newRoomCode();

// The code a player typed, in its one written form: case and the dash do not matter, and the
// look-alikes read as what they resemble (O as 0, I and L as 1). None when it is not a code.
std::optional<std::string> normalRoomCode(std::string_view typed);

}  // namespace online
