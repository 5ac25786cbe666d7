#pragma once
// Several brokers of one cluster, given as one text: URLs separated by commas
// ("mqtt://a:1883,mqtt://b:1883"). A seat connects to the first that answers and, when its
// connection is lost, to the next, round the list.
#include <string>
#include <string_view>
#include <vector>

#include "online/server_url.h"

namespace online {

// More than a cluster needs; keeps a mistyped list from growing without bound.
inline constexpr size_t kMostServers = 16;

// The URLs of the list, each with the spaces around it taken away.
std::vector<std::string> serverListItems(std::string_view text);

// The URLs read and checked: throws std::invalid_argument with a one-line message naming the URL
// at fault (an empty one, one too many, TLS and plain connections mixed).
std::vector<ServerUrl> parseServerList(std::string_view text);

// The list written back without the spaces: "mqtt://a:1883,mqtt://b:1883".
std::string joinedServerList(const std::vector<std::string>& items);

// The list as messages may show it: each URL without the user and password it may hold.
std::string shownServerList(std::string_view text);

}  // namespace online
