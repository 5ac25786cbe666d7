#pragma once
// The page's MQTT connection (online.js, mqtt's browser bundle over WebSockets) as the program
// sees it: the program names what to connect to and what to send; the messages that come wait in
// the page until the program takes them, one at a time.
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace svc {

std::string pageClientId();  // drawn by the page from the browser's secure random source
// The page derives the room's id and key from the invite (WebCrypto, as the programs do with
// OpenSSL); the id is empty until it is done.
void pageOpenRoom(const std::string& invite);
std::string pageRoom();
// Connects as `user`, with a will retained on `willTopic`: `willText` and the number of the
// connection it is made on, sealed; subscribes to `subscription`.
void pageConnect(const std::string& url, const std::string& user, const std::string& willTopic,
                 const std::string& willText, const std::string& subscription);
int pageConnectionState();  // -1 failed for good, 0 connecting, else how many times it connected
// Seals `text` and sends it on `topic`; an empty text wipes the topic's kept message.
void pagePublish(const std::string& topic, const std::string& text, bool retained);
// Subscribes to the topic filters and leaves them at once: their retained messages come again.
void pageFetchAgain(const std::vector<std::string>& filters);
// The next message that came, as it opened: its topic and its text, cut after `largest` bytes (a
// longer one keeps one byte more, so that it is turned away whole); no text when it did not open.
struct PageMessage {
    std::string topic;
    std::optional<std::string> text;
    bool empty = false;  // no payload: a kept message wiped
};
std::optional<PageMessage> pageNextMessage(size_t largest);
// Sleeps until a message comes or `seconds` have passed; the wall seconds it slept.
double pageWaitForMessage(double seconds);
double pageWallSeconds();

}  // namespace svc
