/*
 * Runs a real mosquitto server, other programs and recording MQTT clients for tests, all over the
 * loopback address. A Broker fills in configuration templates, writes the result to its folder,
 * spawns the server and returns from its constructor once the port answers, so clients are made
 * after it. Child starts other programs through the same spawn helper and collects their exit
 * status. In MqttClient, libmosquitto's network thread appends messages to a list under a mutex,
 * while test threads wait on a condition variable until that list or the connection count
 * satisfies them.
 */
#include "broker.h"

#include <arpa/inet.h>
#include <mosquitto.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "scratch_folder.h"

namespace rftest {

using namespace std::chrono_literals;

bool acceptsConnections(int port) {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(s);
    return ok;
}

// The search resumes behind the inserted text, so a replacement that contains `from` is not
// expanded again: "a" to "aa" turns "aba" into "aabaa" and ends. `from` must not be empty, as an
// empty string matches at every position.
std::string replacedAll(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The parent gets the pid at once, or -1 if the fork failed. Trouble in the child shows only as
// its exit status: 126 for the folder or the output files, 127 for a program that could not be
// executed. execv does not search PATH, so args[0] must be a path, and a relative one counts from
// `dir`.
pid_t spawnProcess(const std::vector<std::string>& args, const std::filesystem::path& dir, const std::string& out,
                   const std::string& err) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    if (chdir(dir.c_str()) != 0) _exit(126);
    if (!freopen(out.c_str(), "w", stdout) || !freopen(err.c_str(), "w", stderr)) _exit(126);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
}

void stopProcess(pid_t pid) {
    ::kill(pid, SIGTERM);
    int raw = 0;
    for (int i = 0; i < 500 && waitpid(pid, &raw, WNOHANG) == 0; ++i) std::this_thread::sleep_for(10ms);
    // If the loop already reaped the process, this call returns -1 rather than 0 and no second
    // signal is sent. Only a process still running after about 5 s (500 polls of 10 ms) is killed.
    if (waitpid(pid, &raw, WNOHANG) == 0) {
        ::kill(pid, SIGKILL);
        waitpid(pid, &raw, 0);
    }
}

namespace {

// Death by a signal is reported as a shell does it: SIGKILL (9) gives 137.
int statusOf(int raw) { return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw); }

// The configuration with the value of `setting` (a line "setting VALUE") set to `value`.
std::string withSetting(std::string conf, const std::string& setting, int value) {
    // The newline before and the space behind the name keep a comment or a longer setting name
    // from matching.
    const size_t at = conf.find("\n" + setting + " ");
    if (at == std::string::npos) throw std::runtime_error("the broker's configuration has no " + setting);
    // The 2 covers that newline and space: with "max_queued_messages" (19 letters) found at 0, the
    // value starts at 21.
    const size_t from = at + setting.size() + 2;
    conf.replace(from, conf.find('\n', from) - from, std::to_string(value));
    return conf;
}

}  // namespace

// Port 0 lets the kernel choose an unused port, which getsockname then reads back. The socket is
// closed so that the server can bind the number; nothing reserves it in between.
int freePort() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t length = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &length);
    close(s);
    return ntohs(a.sin_port);
}

// Limits of zero or below keep the template's values, and the TLS listener is added only when a
// certificate file is given.
Broker::Broker(const std::filesystem::path& folder, BrokerLimits limits, BrokerTls tls)
    : folder_(folder), port_(freePort()), wsPort_(freePort()) {
    const std::filesystem::path online = std::filesystem::path(RF_TEST_SOURCE_DIR).parent_path() / "online";
    std::string conf = readFile(online / "broker.conf.in");
    conf = replacedAll(conf, "@TCP_PORT@", std::to_string(port_));
    conf = replacedAll(conf, "@WS_PORT@", std::to_string(wsPort_));
    conf = replacedAll(conf, "@ADDRESS@", "127.0.0.1");
    conf = replacedAll(conf, "@ACL_FILE@", (online / "broker.acl").string());
    if (limits.inflight > 0) conf = withSetting(conf, "max_inflight_messages", limits.inflight);
    if (limits.queued > 0) conf = withSetting(conf, "max_queued_messages", limits.queued);
    // The native tests need no WebSocket listener, and mosquitto 2.0.11 would open it on every
    // interface: the broker of these tests listens on 127.0.0.1 only.
    if (const size_t ws = conf.find("# MQTT over WebSockets"); ws != std::string::npos) conf.erase(ws);
    if (!tls.certFile.empty()) {
        tlsPort_ = freePort();
        std::string listener = readFile(online / "broker-tls.conf.in");
        listener = replacedAll(listener, "@MQTTS_PORT@", std::to_string(tlsPort_));
        listener = replacedAll(listener, "@ADDRESS@", "127.0.0.1");
        listener = replacedAll(listener, "@CERT_FILE@", tls.certFile);
        listener = replacedAll(listener, "@KEY_FILE@", tls.keyFile);
        if (const size_t wss = listener.find("listener @WSS_PORT@"); wss != std::string::npos) listener.erase(wss);
        // Appended after the WebSocket cut above, which erases everything from its mark to the end
        // of the text.
        conf += listener;
    }
    // Started as root, mosquitto would drop to its own user, which cannot read the ACL of a checkout
    // in a private folder: the test's broker stays the user who runs the test.
    if (geteuid() == 0) conf = "user root\n" + conf;
    writeFile(folder_ / "broker.conf", conf);
    start();
}

Broker::~Broker() { stop(); }

std::string Broker::log() const { return readFile(folder_ / "broker.err"); }

// Reuses the written configuration, so a broker started again after stop() has the same ports. The
// output files are truncated on each start, so log() then covers the latest run only.
void Broker::start() {
    pid_ = spawnProcess({"/usr/sbin/mosquitto", "-c", (folder_ / "broker.conf").string()}, folder_,
                        (folder_ / "broker.out").string(), (folder_ / "broker.err").string());
    for (int i = 0; i < 500 && !acceptsConnections(port_); ++i) std::this_thread::sleep_for(10ms);
    if (!acceptsConnections(port_))
        throw std::runtime_error("the broker did not start: " + readFile(folder_ / "broker.err"));
}

void Broker::stop() {
    if (pid_ <= 0) return;
    stopProcess(pid_);
    // Makes a second stop(), such as the destructor's after an explicit one, do nothing.
    pid_ = -1;
}

Child::Child(const std::vector<std::string>& args, const std::filesystem::path& dir)
    : pid_(spawnProcess(args, dir, (dir / "out.txt").string(), (dir / "err.txt").string())) {}

Child::~Child() {
    if (pid_ > 0) {
        kill();
        wait(5);
    }
}

// Returns -1 both when the status was already collected and when the time ran out, in which case
// the child is killed and reaped first.
int Child::wait(double seconds) {
    if (pid_ <= 0) return -1;
    int raw = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        if (waitpid(pid_, &raw, WNOHANG) == pid_) {
            pid_ = -1;
            return statusOf(raw);
        }
        std::this_thread::sleep_for(5ms);
    }
    kill();
    waitpid(pid_, &raw, 0);
    pid_ = -1;
    return -1;
}

// Only sends the signal; pid_ stays set so that wait() can still reap the child and report 137.
void Child::kill() {
    if (pid_ > 0) ::kill(pid_, SIGKILL);
}

MqttClient::MqttClient(int port, const std::string& clientId, const std::string& willTopic, const std::string& willText,
                       const std::string& user) {
    mosquitto_lib_init();
    mosq_ = mosquitto_new(clientId.c_str(), true, this);
    if (!user.empty()) mosquitto_username_pw_set(mosq_, user.c_str(), nullptr);
    // The will travels in the connect packet, so it has to be set before connecting.
    if (!willTopic.empty())
        mosquitto_will_set(mosq_, willTopic.c_str(), static_cast<int>(willText.size()), willText.data(), 1, true);
    mosquitto_connect_callback_set(mosq_, &MqttClient::onConnect);
    mosquitto_message_callback_set(mosq_, &MqttClient::onMessage);
    mosquitto_reconnect_delay_set(mosq_, 1, 2, false);
    mosquitto_connect_async(mosq_, "127.0.0.1", port, 30);
    mosquitto_loop_start(mosq_);
    std::unique_lock lock(mutex_);
    if (cv_.wait_for(lock, 5s, [this] { return connected_; })) return;
    // onConnect takes this mutex on the network thread, so holding it while stopping that thread
    // could block both.
    lock.unlock();
    // No destructor runs for a constructor that throws: the network thread ends here.
    mosquitto_disconnect(mosq_);
    mosquitto_loop_stop(mosq_, true);
    mosquitto_destroy(mosq_);
    mosquitto_lib_cleanup();
    throw std::runtime_error("no broker for the client");
}

MqttClient::~MqttClient() {
    // The unforced stop below joins the network thread, which ends only after a disconnect. A
    // regular disconnect also keeps the broker from publishing the will.
    mosquitto_disconnect(mosq_);
    mosquitto_loop_stop(mosq_, false);
    mosquitto_destroy(mosq_);
    mosquitto_lib_cleanup();
}

// Runs on the network thread at each connection. The session is a clean one, so the broker forgets
// subscriptions when the link drops and they are renewed here. A refused connection leaves
// connected_ unset, and the constructor goes on waiting.
void MqttClient::onConnect(mosquitto* m, void* self, int rc) {
    auto* c = static_cast<MqttClient*>(self);
    std::lock_guard lock(c->mutex_);
    if (rc != 0) return;
    c->connected_ = true;
    ++c->connections_;
    for (const auto& [s, qos] : c->subscriptions_) mosquitto_subscribe(m, nullptr, s.c_str(), qos);
    c->cv_.notify_all();
}

void MqttClient::onMessage(mosquitto*, void* self, const mosquitto_message* m) {
    auto* c = static_cast<MqttClient*>(self);
    const std::string topic = m->topic;
    const std::string payload(static_cast<const char*>(m->payload), static_cast<size_t>(m->payloadlen));
    std::function<void(const std::string&, const std::string&)> handler;
    {
        std::lock_guard lock(c->mutex_);
        c->messages_.emplace_back(topic, payload);
        // Copied under the lock but called after it is released, so a handler may itself call
        // methods that lock the mutex, such as subscribe().
        handler = c->handler_;
        c->cv_.notify_all();
    }
    if (handler) handler(topic, payload);
}

// Sent with QoS 1 without waiting for the acknowledgement. An empty retained text clears the
// topic's retained message on the broker.
void MqttClient::publish(const std::string& topic, const std::string& text, bool retained) {
    mosquitto_publish(mosq_, nullptr, topic.c_str(), static_cast<int>(text.size()), text.data(), 1, retained);
}

void MqttClient::subscribe(const std::string& pattern, int qos) {
    std::lock_guard lock(mutex_);
    // Remembered as well as sent, so onConnect repeats it after a reconnect.
    subscriptions_.emplace_back(pattern, qos);
    mosquitto_subscribe(mosq_, nullptr, pattern.c_str(), qos);
}

// A new subscription makes the broker send the matching retained messages again. It is not
// remembered for reconnects, and the unsubscribe also ends an earlier subscription to the same
// pattern on this connection.
void MqttClient::fetchAgain(const std::string& pattern) {
    mosquitto_subscribe(mosq_, nullptr, pattern.c_str(), 0);  // as a seat fetches
    mosquitto_unsubscribe(mosq_, nullptr, pattern.c_str());
}

bool MqttClient::waitFor(const std::string& topic, const std::string& text, double seconds) {
    return waitUntil([&](const std::string& t, const std::string& x) { return t == topic && x == text; }, seconds);
}

// Searches all messages since the client was made, so one that arrived before the call counts at
// once. `seen` runs with the mutex held and must not call this client's locking methods.
bool MqttClient::waitUntil(const std::function<bool(const std::string&, const std::string&)>& seen, double seconds) {
    std::unique_lock lock(mutex_);
    return cv_.wait_for(lock, std::chrono::duration<double>(seconds), [&] {
        for (const auto& [t, x] : messages_)
            if (seen(t, x)) return true;
        return false;
    });
}

// `count` is a total, not a number of new messages: to wait for one more after 3 matches, pass 4.
bool MqttClient::waitUntilCount(const std::function<bool(const std::string&, const std::string&)>& seen, int count,
                                double seconds) {
    std::unique_lock lock(mutex_);
    return cv_.wait_for(lock, std::chrono::duration<double>(seconds), [&] {
        return std::count_if(messages_.begin(), messages_.end(),
                             [&](const auto& m) { return seen(m.first, m.second); }) >= count;
    });
}

int MqttClient::count(const std::function<bool(const std::string&, const std::string&)>& seen) {
    std::lock_guard lock(mutex_);
    return static_cast<int>(
        std::count_if(messages_.begin(), messages_.end(), [&](const auto& m) { return seen(m.first, m.second); }));
}

// The first connection counts as 1, so waiting for the first reconnect takes a count of 2.
bool MqttClient::waitConnections(int count, double seconds) {
    std::unique_lock lock(mutex_);
    return cv_.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return connections_ >= count; });
}

std::string MqttClient::transcript() {
    std::lock_guard lock(mutex_);
    std::string out;
    for (const auto& [t, x] : messages_) out += t + " " + x + "\n";
    return out;
}

std::vector<std::pair<std::string, std::string>> MqttClient::received() {
    std::lock_guard lock(mutex_);
    // Returned as a copy, so the caller can walk it while the network thread appends.
    return messages_;
}

}  // namespace rftest
