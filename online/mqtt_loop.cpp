/*
 * Keeps one libmosquitto handle connected from a thread of its own. Each round in run() takes the
 * rotation's current broker, connects to it and hands over to serve(), which pumps the network
 * until the connection ends; the rotation then moves on and says how long to pause. The link's
 * call of answered() tells a lost connection from a try that never succeeded. mutex_ guards the
 * rotation and that flag, while stopping_ is atomic and ends both loops.
 */
#include "online/mqtt_loop.h"

#include <mosquitto.h>

#include <chrono>
#include <iostream>

namespace online {

namespace {

using Clock = std::chrono::steady_clock;

Clock::duration seconds(double s) {
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s));
}

}  // namespace

MqttLoop::MqttLoop(mosquitto* mosq, ServerRotation servers, int keepaliveSeconds, double answerSeconds)
    : mosq_(mosq), servers_(std::move(servers)), keepalive_(keepaliveSeconds), answerSeconds_(answerSeconds) {
    // Other threads publish while this one runs the loop: libmosquitto hands their packets over.
    mosquitto_threaded_set(mosq_, true);
}

MqttLoop::~MqttLoop() { stop(); }

void MqttLoop::start() {
    thread_ = std::thread([this] { run(); });
}

void MqttLoop::answered() {
    std::lock_guard lock(mutex_);
    answered_ = true;
    servers_.answered();
}

void MqttLoop::stop() {
    // The exchange lets only the first caller through, so the destructor may follow an explicit
    // stop().
    if (stopping_.exchange(true)) return;
    mosquitto_disconnect(mosq_);
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

bool MqttLoop::allFailed() const {
    std::lock_guard lock(mutex_);
    return servers_.allFailed();
}

void MqttLoop::run() {
    while (!stopping_) {
        std::unique_lock lock(mutex_);
        const ServerUrl url = servers_.current();
        answered_ = false;
        // Connecting and serving run without the mutex, because answered() and allFailed() need it
        // meanwhile.
        lock.unlock();
        // The handle passes from broker to broker, so this is set on every round: null clears what
        // the broker before was given.
        mosquitto_username_pw_set(mosq_, url.user.empty() ? nullptr : url.user.c_str(),
                                  url.password.empty() ? nullptr : url.password.c_str());
        // A refusal at once (nothing listens there) and a broken connection alike: the next one.
        int rc = mosquitto_connect_async(mosq_, url.host.c_str(), url.port, keepalive_);
        if (rc == MOSQ_ERR_SUCCESS) rc = serve();
        lock.lock();
        if (stopping_) break;
        const bool lost = answered_;
        const double pause = servers_.failed();
        if (lost)
            std::cerr << "rumblefort: online: the connection to the broker at " << url.text << " is lost ("
                      << mosquitto_strerror(rc) << "); trying " << servers_.current().text << std::endl;
        wake_.wait_for(lock, seconds(pause), [this] { return stopping_.load(); });
    }
}

int MqttLoop::serve() {
    const Clock::time_point tried = Clock::now();
    Clock::time_point stopAsked{};
    for (;;) {
        // The handle's callbacks run inside this call and answered() takes mutex_, so holding it
        // here would deadlock.
        if (const int rc = mosquitto_loop(mosq_, 100, 1); rc != MOSQ_ERR_SUCCESS) return rc;
        const Clock::time_point now = Clock::now();
        if (stopping_) {
            // The link's disconnect goes out, then the loop reports no connection; a second at most.
            if (stopAsked == Clock::time_point{}) stopAsked = now;
            if (now - stopAsked > seconds(1)) return MOSQ_ERR_SUCCESS;
            continue;
        }
        std::lock_guard lock(mutex_);
        // The limit counts only until the broker answers; after that a connection may last as long
        // as it likes.
        if (!answered_ && now - tried > seconds(answerSeconds_)) return MOSQ_ERR_TIMEOUT;
    }
}

}  // namespace online
