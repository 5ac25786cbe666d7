#pragma once
// What the invite keys (OpenSSL 3; the page does the same with WebCrypto, online.js): the room's
// id, which names its topics, and the key that seals its messages. Both come from the invite by
// HKDF-SHA-256, so a topic tells nothing of the invite, and nobody without it can read a message
// or make one. A message is sealed with AES-256-GCM: a fresh random nonce, the text, the tag, with
// the topic as the associated data (a message moved to another topic does not open).
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace online {

struct RoomSecret {
    std::string room;  // 32 lowercase hexadecimal digits
    std::array<unsigned char, 32> key{};
};

// From an invite in its written form (normalRoomCode). Throws std::runtime_error when OpenSSL fails.
RoomSecret roomSecretOf(std::string_view invite);

// The payload that carries `text` on `topic`: nonce (12 bytes), sealed text, tag (16 bytes).
std::string seal(const RoomSecret& secret, std::string_view topic, std::string_view text);
// The text of a payload that came on `topic`; none when it was not sealed with this key for it.
std::optional<std::string> open(const RoomSecret& secret, std::string_view topic, std::string_view payload);

}  // namespace online
