/*
 * Splits, checks and rewrites a comma-separated list of broker addresses. serverListItems does the
 * splitting for both the parser and the display form and judges nothing itself; parseServerList
 * applies the rules and throws at the first one broken.
 */
#include "online/server_list.h"

#include <stdexcept>

namespace online {

namespace {

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

}  // namespace

std::vector<std::string> serverListItems(std::string_view text) {
    std::vector<std::string> items;
    for (size_t from = 0;;) {
        const size_t comma = text.find(',', from);
        // Empty pieces are kept: "a," gives "a" and "", and an empty text gives one empty item, so
        // parseServerList can name the place of the gap.
        items.emplace_back(trimmed(text.substr(from, comma == std::string_view::npos ? comma : comma - from)));
        // Stops once one item over the limit is held. That extra item is how parseServerList sees
        // that the list is too long; the text after it is not split.
        if (comma == std::string_view::npos || items.size() > kMostServers) break;
        from = comma + 1;
    }
    return items;
}

std::vector<ServerUrl> parseServerList(std::string_view text) {
    const std::vector<std::string> items = serverListItems(text);
    if (items.size() > kMostServers)
        throw std::invalid_argument("--server: more than " + std::to_string(kMostServers) + " addresses");
    std::vector<ServerUrl> urls;
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].empty())
            throw std::invalid_argument("--server: address " + std::to_string(i + 1) + " of the list is empty");
        // Added before the TLS check, so front() exists on the first pass, where the address is
        // compared with itself.
        urls.push_back(parseServerUrl(items[i]));
        // One connection carries every try: its TLS is set up once.
        if (urls.back().tls() != urls.front().tls())
            throw std::invalid_argument("--server " + items[i].substr(0, 80) + ": the list's first address " +
                                        (urls.front().tls() ? "uses" : "does not use") +
                                        " TLS, and every address of a list must do the same");
    }
    return urls;
}

std::string joinedServerList(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& item : items) out += (out.empty() ? "" : ",") + item;
    return out;
}

std::string shownServerList(std::string_view text) {
    std::vector<std::string> shown;
    for (const std::string& item : serverListItems(text)) shown.push_back(withoutUserInfo(item));
    return joinedServerList(shown);
}

}  // namespace online
