/*
 * Derives a room's id and message key from its invite, then seals and opens single messages with
 * that key. The secret from roomSecretOf goes into both seal and open, which must agree on the
 * layout of nonce, text and tag and on the topic. Both run OpenSSL in the same order: key and
 * nonce, topic, text, and then the closing step that makes or checks the tag. Sealing throws on
 * failure, while opening returns nothing.
 */
#include "online/seal_box.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/params.h>
#include <openssl/rand.h>

#include <memory>
#include <stdexcept>

#include "online/protocol.h"

namespace online {

namespace {

constexpr size_t kNonce = 12, kTag = 16;

// HKDF-SHA-256 of the invite's 28 characters (dashes left out), salted with the protocol's name.
template <size_t N>
std::array<unsigned char, N> derived(std::string_view invite, std::string_view info) {
    std::string material;
    for (const char c : invite)
        if (c != '-') material += c;
    std::unique_ptr<EVP_KDF, decltype(&EVP_KDF_free)> kdf(EVP_KDF_fetch(nullptr, "HKDF", nullptr), EVP_KDF_free);
    if (!kdf) throw std::runtime_error("OpenSSL has no HKDF");
    std::unique_ptr<EVP_KDF_CTX, decltype(&EVP_KDF_CTX_free)> ctx(EVP_KDF_CTX_new(kdf.get()), EVP_KDF_CTX_free);
    // The parameters hold pointers, not copies, so these strings and the digest name have to live
    // until the derivation is done. They are not const because the constructors take non-const
    // pointers.
    std::string salt = "rumblefort/2", infoText(info);
    char digest[] = "SHA256";
    const OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_KEY, material.data(), material.size()),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT, salt.data(), salt.size()),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_INFO, infoText.data(), infoText.size()),
        OSSL_PARAM_construct_end(),
    };
    std::array<unsigned char, N> out{};
    if (!ctx || EVP_KDF_derive(ctx.get(), out.data(), out.size(), params) != 1)
        throw std::runtime_error("OpenSSL's HKDF failed");
    return out;
}

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

}  // namespace

RoomSecret roomSecretOf(std::string_view invite) {
    RoomSecret s;
    static const char* hex = "0123456789abcdef";
    // The two info words make the outputs independent: the id stands openly in the topics and
    // tells nothing of the key. Changing either word, or the salt, would cut this program off from
    // others that use the same invite.
    for (const unsigned char b : derived<16>(invite, "room")) {
        s.room += hex[b >> 4];
        s.room += hex[b & 15];
    }
    s.key = derived<32>(invite, "messages");
    return s;
}

std::string seal(const RoomSecret& secret, std::string_view topic, std::string_view text) {
    // GCM keeps the length of the text, so a text of 30 bytes gives a payload of 12 + 30 + 16 =
    // 58.
    std::string out(kNonce + text.size() + kTag, '\0');
    auto* bytes = reinterpret_cast<unsigned char*>(out.data());
    CipherContext ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    int n = 0;
    // The chain stops at the first failure, and its order matters. The nonce must be drawn before
    // the init reads it, the update without an output buffer feeds the topic as associated data
    // ahead of the text, and the tag exists only after the final step.
    const bool ok =
        ctx && RAND_bytes(bytes, kNonce) == 1 &&
        EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, secret.key.data(), bytes) == 1 &&
        EVP_EncryptUpdate(ctx.get(), nullptr, &n, reinterpret_cast<const unsigned char*>(topic.data()),
                          static_cast<int>(topic.size())) == 1 &&
        EVP_EncryptUpdate(ctx.get(), bytes + kNonce, &n, reinterpret_cast<const unsigned char*>(text.data()),
                          static_cast<int>(text.size())) == 1 &&
        EVP_EncryptFinal_ex(ctx.get(), bytes + kNonce + n, &n) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTag, bytes + kNonce + text.size()) == 1;
    if (!ok) throw std::runtime_error("OpenSSL could not seal a message");
    return out;
}

std::optional<std::string> open(const RoomSecret& secret, std::string_view topic, std::string_view payload) {
    // Accepts 28 to 92 bytes. The lower bound keeps the subtraction below from wrapping around; a
    // payload of exactly 28 bytes carries an empty text.
    if (payload.size() < kNonce + kTag || payload.size() > kLargestMessage) return std::nullopt;
    const auto* bytes = reinterpret_cast<const unsigned char*>(payload.data());
    const size_t length = payload.size() - kNonce - kTag;
    std::string text(length, '\0');
    unsigned char tag[kTag];
    std::copy(bytes + kNonce + length, bytes + payload.size(), tag);
    CipherContext ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    int n = 0;
    // The tag has to be set before the final step, which compares it. Until that succeeds the
    // decrypted bytes in text are unproven and must not leave this function.
    const bool ok = ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, secret.key.data(), bytes) == 1 &&
                    EVP_DecryptUpdate(ctx.get(), nullptr, &n, reinterpret_cast<const unsigned char*>(topic.data()),
                                      static_cast<int>(topic.size())) == 1 &&
                    EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(text.data()), &n, bytes + kNonce,
                                      static_cast<int>(length)) == 1 &&
                    EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTag, tag) == 1 &&
                    EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(text.data()) + n, &n) == 1;
    // A wrong key, another topic, a changed byte and a failure inside OpenSSL all end here, and
    // the caller cannot tell them apart.
    if (!ok) return std::nullopt;
    return text;
}

}  // namespace online
