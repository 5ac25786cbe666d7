#pragma once
// The network thread of a seat's connection (libmosquitto): connects the handle to the broker the
// rotation names, runs its network loop, and when the connection is lost, or a try gets no answer
// within the answer time, connects it to the next broker of the list. The handle's callbacks
// (messages, the broker's answer) stay the link's; the link tells the loop when the broker answered.
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "online/server_rotation.h"

struct mosquitto;

namespace online {

class MqttLoop {
public:
    MqttLoop(mosquitto* mosq, ServerRotation servers, int keepaliveSeconds, double answerSeconds);
    ~MqttLoop();  // stops
    MqttLoop(const MqttLoop&) = delete;
    MqttLoop& operator=(const MqttLoop&) = delete;

    void start();
    // The broker accepted the connection (called from the handle's connect callback).
    void answered();
    // Disconnects (the broker sends no will) and ends the thread once that has gone out, within a
    // second.
    void stop();
    // Every broker of the list tried without an answer since the start or the last answer.
    bool allFailed() const;

private:
    mosquitto* mosq_;
    ServerRotation servers_;
    int keepalive_;
    double answerSeconds_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool answered_ = false;
    std::atomic<bool> stopping_ = false;
    std::thread thread_;

    void run();
    // Runs the network loop on the current connection until it is lost, goes unanswered, or the
    // loop stops; libmosquitto's reason.
    int serve();
};

}  // namespace online
