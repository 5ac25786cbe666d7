#pragma once
// Where the broker is: mqtt://HOST[:PORT] (1883), mqtts://HOST[:PORT] (TLS, 8883),
// ws://HOST[:PORT][/PATH] (80) or wss://HOST[:PORT][/PATH] (443), each with an optional
// USER[:PASSWORD]@ before the host for a broker that asks for them.
#include <optional>
#include <string>
#include <string_view>

namespace online {

struct ServerUrl {
    enum class Scheme { Mqtt, Mqtts, Ws, Wss };
    Scheme scheme = Scheme::Mqtt;
    std::string host;
    int port = 1883;
    std::string path;            // WebSockets only: "/" when none is given
    std::string user, password;  // none given: the seat's own (the room's id as the user)
    std::string text;            // the URL as given but its user and password, for messages

    bool tls() const { return scheme == Scheme::Mqtts || scheme == Scheme::Wss; }
    bool webSocket() const { return scheme == Scheme::Ws || scheme == Scheme::Wss; }
};

inline constexpr std::string_view kDefaultServer = "mqtt://127.0.0.1:1883";

// Throws std::invalid_argument with a one-line message naming what is wrong.
ServerUrl parseServerUrl(std::string_view text);

// `text` without the USER[:PASSWORD]@ it may hold: what messages may show of an address.
std::string withoutUserInfo(std::string_view text);

// The URL given, else $RUMBLEFORT_SERVER when set and not empty, else kDefaultServer.
std::string chosenServer(const std::optional<std::string>& given, const char* environment);

}  // namespace online
