#pragma once
// The seat's own retained messages, each until the broker's store has given it back. A broker may
// acknowledge a message, even deliver it live, and still not keep it (nats-server while its
// cluster elects a new leader for the store): a while after sending, the seat fetches its own
// message; while no fetch brings it back, it is sent again, with a pause that doubles (1, 2, 4,
// then 8 s).
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace online {

class EchoWatch {
public:
    void sent(const std::string& topic, const std::string& text, double now);
    // The seat wiped `topic` (an empty retained message): nothing more to await or send there.
    void wiped(const std::string& topic);
    // A retained copy came (the store has it), not a live delivery.
    void stored(const std::string& topic, const std::string& text);
    // Whether `text` is what the seat last sent on `topic`: a copy of its own, fetched or sent
    // again, which tells nothing and is not worth a line.
    bool own(const std::string& topic, const std::string& text) const;

    struct Due {
        std::vector<std::string> fetch;                              // the topics to fetch now
        std::vector<std::pair<std::string, std::string>> sendAgain;  // topic, text
    };
    Due due(double now);

private:
    struct Awaited {
        std::string text;
        double at = 0, pause = 0;  // looked at next at `at`; the pause after that
        bool fetched = false;      // fetched once already without coming back
    };
    std::map<std::string, Awaited> awaited_;   // by topic: a seat's topics are few (claim, presence, ready, plies)
    std::map<std::string, std::string> last_;  // what the seat last sent on each of its topics
};

}  // namespace online
