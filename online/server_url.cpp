/*
 * Reads one broker address into its scheme, user, password, host, port and path, and chooses which
 * address text applies. parseServerUrl strips the scheme off the front, the path off the back and
 * the user part off the front again, which leaves host and port. The order matters, since each
 * step searches only what the earlier ones left. Error messages and the stored text are built from
 * what withoutUserInfo returns.
 */
#include "online/server_url.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace online {

namespace {

struct SchemeInfo {
    std::string_view prefix;
    ServerUrl::Scheme scheme;
    int port;
};
constexpr SchemeInfo kSchemes[] = {{"mqtt://", ServerUrl::Scheme::Mqtt, 1883},
                                   {"mqtts://", ServerUrl::Scheme::Mqtts, 8883},
                                   {"ws://", ServerUrl::Scheme::Ws, 80},
                                   {"wss://", ServerUrl::Scheme::Wss, 443}};

bool hostCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_'; }

}  // namespace

std::string withoutUserInfo(std::string_view text) {
    const size_t scheme = text.find("://");
    if (scheme == std::string_view::npos) return std::string(text);
    const size_t from = scheme + 3;
    const size_t end = std::min(text.find('/', from), text.size());
    const size_t at = text.substr(from, end - from).rfind('@');
    if (at == std::string_view::npos) return std::string(text);
    return std::string(text.substr(0, from)) + std::string(text.substr(from + at + 1));
}

ServerUrl parseServerUrl(std::string_view text) {
    const auto bad = [&](const std::string& why) {
        return std::invalid_argument("--server " + withoutUserInfo(text).substr(0, 80) + ": " + why);
    };
    ServerUrl url;
    const SchemeInfo* info = nullptr;
    for (const SchemeInfo& s : kSchemes)
        if (text.substr(0, s.prefix.size()) == s.prefix) info = &s;
    if (!info) throw bad("expected mqtt://, mqtts://, ws:// or wss:// and a host");
    url.scheme = info->scheme;
    url.port = info->port;
    std::string_view rest = text.substr(info->prefix.size());
    const size_t slash = rest.find('/');
    if (slash != std::string_view::npos) {
        if (!url.webSocket() && rest.substr(slash) != "/") throw bad("an mqtt:// address has no path");
        url.path = std::string(rest.substr(slash));
        rest = rest.substr(0, slash);
    }
    if (url.webSocket() && url.path.empty()) url.path = "/";
    // USER[:PASSWORD]@ for a broker that asks for them (the shipped one uses the room as the user).
    if (const size_t at = rest.rfind('@'); at != std::string_view::npos) {
        const std::string_view info = rest.substr(0, at);
        // The last @ ends this part but the first colon ends the user, so a password may hold both
        // characters: a:b:c@d@h gives user a and password b:c@d.
        const size_t colon = info.find(':');
        url.user = std::string(info.substr(0, colon));
        if (colon != std::string_view::npos) url.password = std::string(info.substr(colon + 1));
        if (url.user.empty()) throw bad("an empty user before @");
        for (const char c : info)
            if (static_cast<unsigned char>(c) < 0x21 || static_cast<unsigned char>(c) > 0x7e)
                throw bad("the user or password has a character a URL cannot have");
        rest = rest.substr(at + 1);
    }
    std::string_view host = rest;
    if (!rest.empty() && rest.front() == '[') {  // [::1]:1883
        // For [::1]:1883, close is 4, host becomes the three characters ::1 and rest becomes
        // :1883.
        const size_t close = rest.find(']');
        if (close == std::string_view::npos) throw bad("unclosed [ in the host");
        host = rest.substr(1, close - 1);
        rest = rest.substr(close + 1);
        if (!rest.empty() && rest.front() != ':') throw bad("expected :PORT after ]");
    } else {
        const size_t colon = rest.rfind(':');
        host = rest.substr(0, colon);
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon);
    }
    // Both branches above leave rest either empty, which keeps the scheme's default port, or
    // starting with the colon skipped here.
    if (!rest.empty()) {
        const std::string_view digits = rest.substr(1);
        int port = 0;
        // Five digits reach 99999 at most, so the sum cannot overflow before the range check. A
        // colon with nothing after it is refused too.
        if (digits.empty() || digits.size() > 5) throw bad("the port is not a number from 1 to 65535");
        for (const char c : digits) {
            if (!std::isdigit(static_cast<unsigned char>(c))) throw bad("the port is not a number from 1 to 65535");
            port = port * 10 + (c - '0');
        }
        if (port < 1 || port > 65535) throw bad("the port is not a number from 1 to 65535");
        url.port = port;
    }
    if (host.empty()) throw bad("no host");
    for (const char c : host)
        if (!hostCharacter(c) && c != ':') throw bad("the host has a character a host name cannot have");
    url.host = std::string(host);
    url.text = withoutUserInfo(text);
    return url;
}

std::string chosenServer(const std::optional<std::string>& given, const char* environment) {
    // A given value wins even when it is empty, while an empty environment variable counts as
    // unset.
    if (given) return *given;
    if (environment && *environment) return environment;
    return std::string(kDefaultServer);
}

}  // namespace online
