#include "services/web/page_socket.h"

#include <emscripten.h>

#include <vector>

namespace {

EM_JS(void, rf_online_client_id, (char* buffer, int size), { stringToUTF8(Module.rfOnline.clientId(), buffer, size); });
EM_JS(void, rf_online_connect, (const char* url, const char* willTopic, const char* will, const char* subscription), {
    Module.rfOnline.connect(UTF8ToString(url), UTF8ToString(willTopic), UTF8ToString(will), UTF8ToString(subscription));
});
EM_JS(int, rf_online_state, (), { return Module.rfOnline.state; });
EM_JS(void, rf_online_publish, (const char* topic, const char* text, int retained),
      { Module.rfOnline.publish(UTF8ToString(topic), UTF8ToString(text), !!retained); });
// `filters` one a line.
EM_JS(void, rf_online_fetch_again, (const char* filters),
      { Module.rfOnline.fetchAgain(UTF8ToString(filters).split("\n")); });
// Copies the next message's topic (at most topicSize - 1 bytes) and payload (at most payloadSize
// bytes) and returns the payload's whole length; -1 when no message waits.
EM_JS(int, rf_online_next, (char* topic, int topicSize, unsigned char* payload, int payloadSize), {
    var m = Module.rfOnline.inbox.shift();
    if (!m) return -1;
    stringToUTF8(m.topic, topic, topicSize);
    HEAPU8.set(m.payload.subarray(0, payloadSize), payload);
    return m.payload.length;
});
EM_ASYNC_JS(void, rf_online_wait, (int ms), {
    if (Module.rfOnline.inbox.length) return;
    await new Promise(function(resolve) {
        var timer = setTimeout(done, ms);
        function done() {
            clearTimeout(timer);
            Module.rfOnline.arrived = null;
            resolve();
        }
        Module.rfOnline.arrived = done;
    });
});

constexpr int kLongestTopic = 256;  // a topic of the game is under 70 bytes; a longer one is turned away

}  // namespace

namespace svc {

std::string pageClientId() {
    char id[32] = {};
    rf_online_client_id(id, sizeof id);
    return id;
}

void pageConnect(const std::string& url, const std::string& willTopic, const std::string& will,
                 const std::string& subscription) {
    rf_online_connect(url.c_str(), willTopic.c_str(), will.c_str(), subscription.c_str());
}

int pageConnectionState() { return rf_online_state(); }

void pagePublish(const std::string& topic, const std::string& text, bool retained) {
    rf_online_publish(topic.c_str(), text.c_str(), retained ? 1 : 0);
}

void pageFetchAgain(const std::vector<std::string>& filters) {
    std::string lines;
    for (const std::string& f : filters) lines += (lines.empty() ? "" : "\n") + f;
    rf_online_fetch_again(lines.c_str());
}

std::optional<std::pair<std::string, std::string>> pageNextMessage(size_t largest) {
    std::vector<char> topic(kLongestTopic + 1);
    std::string payload(largest + 1, '\0');
    const int length = rf_online_next(topic.data(), static_cast<int>(topic.size()),
                                      reinterpret_cast<unsigned char*>(payload.data()), static_cast<int>(largest));
    if (length < 0) return std::nullopt;
    // A longer payload keeps one byte more than the largest, so that it is turned away whole.
    payload.resize(std::min(static_cast<size_t>(length), largest + 1));
    return std::make_pair(std::string(topic.data()), payload);
}

double pageWaitForMessage(double seconds) {
    const double start = emscripten_get_now();
    rf_online_wait(static_cast<int>(seconds * 1000));
    return (emscripten_get_now() - start) / 1000;
}

double pageWallSeconds() { return emscripten_get_now() / 1000; }

}  // namespace svc
