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
void pageConnect(const std::string& url, const std::string& willTopic, const std::string& will,
                 const std::string& subscription);
int pageConnectionState();  // -1 failed for good, 0 connecting, else how many times it connected
void pagePublish(const std::string& topic, const std::string& text, bool retained);
// Subscribes to the topic filters and leaves them at once: their retained messages come again.
void pageFetchAgain(const std::vector<std::string>& filters);
// The next message that came: its topic and its payload, cut after `largest` bytes (a longer one
// keeps one byte more, a zero, so that it is turned away whole).
std::optional<std::pair<std::string, std::string>> pageNextMessage(size_t largest);
// Sleeps until a message comes or `seconds` have passed; the wall seconds it slept.
double pageWaitForMessage(double seconds);
double pageWallSeconds();

}  // namespace svc
