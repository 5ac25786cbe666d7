/*
 * Passes strings and messages between C++ and the page's Module.rfOnline object, which holds the
 * connection state and an inbox of arrived messages. Outgoing text is decoded from C strings;
 * incoming text is copied into buffers the C++ side owns, so neither side frees the other's
 * memory. A caller can drain the inbox with pageNextMessage until it returns nothing, then sleep
 * in pageWaitForMessage. Module.rfOnline must exist before any of these calls except
 * pageWallSeconds.
 */
#include "services/web/page_socket.h"

#include <emscripten.h>

#include <vector>

namespace {

// stringToUTF8 writes at most size bytes including the closing NUL, so a longer id is cut rather
// than overrunning the buffer.
EM_JS(void, rf_online_client_id, (char* buffer, int size), { stringToUTF8(Module.rfOnline.clientId(), buffer, size); });
EM_JS(void, rf_online_open_room, (const char* invite), { Module.rfOnline.openRoom(UTF8ToString(invite)); });
EM_JS(void, rf_online_room, (char* buffer, int size), { stringToUTF8(Module.rfOnline.room || "", buffer, size); });
EM_JS(void, rf_online_connect,
      (const char* url, const char* user, const char* willTopic, const char* will, const char* subscription), {
          Module.rfOnline.connect(UTF8ToString(url), UTF8ToString(user), UTF8ToString(willTopic), UTF8ToString(will),
                                  UTF8ToString(subscription));
      });
EM_JS(int, rf_online_state, (), { return Module.rfOnline.state; });
EM_JS(void, rf_online_publish, (const char* topic, const char* text, int retained),
      { Module.rfOnline.publish(UTF8ToString(topic), UTF8ToString(text), !!retained); });
// `filters` one a line.
EM_JS(void, rf_online_fetch_again, (const char* filters),
      { Module.rfOnline.fetchAgain(UTF8ToString(filters).split("\n")); });
// Copies the next message's topic (at most topicSize - 1 bytes) and opened text (at most textSize
// bytes) and returns the text's whole length; -1 when no message waits, -2 when it did not open,
// -3 when it had no payload.
EM_JS(int, rf_online_next, (char* topic, int topicSize, unsigned char* text, int textSize), {
    var m = Module.rfOnline.inbox.shift();
    if (!m) return -1;
    stringToUTF8(m.topic, topic, topicSize);
    if (m.empty) return -3;
    if (!m.text) return -2;
    HEAPU8.set(m.text.subarray(0, textSize), text);
    return m.text.length;
});
// Suspends the C++ caller while the page's event loop runs on, which is what lets messages arrive
// meanwhile. It returns at once if one already waits.
EM_ASYNC_JS(void, rf_online_wait, (int ms), {
    if (Module.rfOnline.inbox.length) return;
    await new Promise(function(resolve) {
        var timer = setTimeout(done, ms);
        function done() {
            clearTimeout(timer);
            // Cleared so that a later message does not call into a wait that has ended.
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

void pageOpenRoom(const std::string& invite) { rf_online_open_room(invite.c_str()); }

std::string pageRoom() {
    char room[64] = {};
    rf_online_room(room, sizeof room);
    return room;
}

void pageConnect(const std::string& url, const std::string& user, const std::string& willTopic,
                 const std::string& willText, const std::string& subscription) {
    rf_online_connect(url.c_str(), user.c_str(), willTopic.c_str(), willText.c_str(), subscription.c_str());
}

int pageConnectionState() { return rf_online_state(); }

void pagePublish(const std::string& topic, const std::string& text, bool retained) {
    rf_online_publish(topic.c_str(), text.c_str(), retained ? 1 : 0);
}

void pageFetchAgain(const std::vector<std::string>& filters) {
    std::string lines;
    // Newlines separate the filters and none trails: "a" and "b" become "a\nb", which the page
    // splits back into two. A filter must therefore hold no newline itself.
    for (const std::string& f : filters) lines += (lines.empty() ? "" : "\n") + f;
    rf_online_fetch_again(lines.c_str());
}

// Takes one message off the inbox. Only an empty inbox gives nullopt; a message that did not open
// (-2) still comes back, with its topic but no text assigned.
std::optional<PageMessage> pageNextMessage(size_t largest) {
    std::vector<char> topic(kLongestTopic + 1);
    std::string text(largest + 1, '\0');
    const int length = rf_online_next(topic.data(), static_cast<int>(topic.size()),
                                      reinterpret_cast<unsigned char*>(text.data()), static_cast<int>(largest + 1));
    if (length == -1) return std::nullopt;
    PageMessage m;
    m.topic = topic.data();
    m.empty = length == -3;
    if (length >= 0) {
        // A longer text keeps one byte more than the largest, so that it is turned away whole.
        text.resize(std::min(static_cast<size_t>(length), largest + 1));
        // With largest 100, a 250-byte text arrives as its first 101 bytes.
        m.text = text;
    }
    return m;
}

// Returns the seconds really spent, since a message can end the wait early. The limit is cut to
// whole milliseconds.
double pageWaitForMessage(double seconds) {
    const double start = emscripten_get_now();
    rf_online_wait(static_cast<int>(seconds * 1000));
    return (emscripten_get_now() - start) / 1000;
}

double pageWallSeconds() { return emscripten_get_now() / 1000; }

}  // namespace svc
