#pragma once
// What the online tests need around the programs: a mosquitto broker of their own on free ports of
// 127.0.0.1 with the game's configuration, programs run as child processes with a bound on their
// run, and a bare MQTT client that plays a seat (or a stranger) message by message.
#include <sys/types.h>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

struct mosquitto;
struct mosquitto_message;

namespace rftest {

// A port of 127.0.0.1 that nothing listens on right now.
int freePort();
// Whether something accepts connections on `port` of 127.0.0.1.
bool acceptsConnections(int port);
// `text` with every `from` replaced by `to`.
std::string replacedAll(std::string text, const std::string& from, const std::string& to);
// Starts a program in `dir` with its standard output and error in the files named.
pid_t spawnProcess(const std::vector<std::string>& args, const std::filesystem::path& dir, const std::string& out,
                   const std::string& err);
// Ends the process with SIGTERM, after 5 s with SIGKILL, and reaps it.
void stopProcess(pid_t pid);

// What the broker holds for each client: as the game's configuration says (zeros), or fewer, so
// that it drops messages for a seat that reads slowly at once.
struct BrokerLimits {
    int inflight = 0, queued = 0;
};

// A certificate chain and its key for the broker's TLS listener (mqtts://); none: no such listener.
struct BrokerTls {
    std::string certFile, keyFile;
};

class Broker {
public:
    // Starts it; the configuration goes in `folder`.
    explicit Broker(const std::filesystem::path& folder, BrokerLimits limits = {}, BrokerTls tls = {});
    ~Broker();
    void stop();
    void start();  // again, on the same ports
    int port() const { return port_; }
    int wsPort() const { return wsPort_; }  // a free port (the tests' broker opens no WebSocket listener)
    std::string url() const { return "mqtt://127.0.0.1:" + std::to_string(port_); }
    std::string tlsUrl() const { return "mqtts://127.0.0.1:" + std::to_string(tlsPort_); }
    std::string log() const;  // what it wrote on standard error

private:
    std::filesystem::path folder_;
    int port_, wsPort_, tlsPort_ = 0;
    pid_t pid_ = -1;
};

// A program run in `dir`, its output in dir/out.txt and dir/err.txt.
class Child {
public:
    Child(const std::vector<std::string>& args, const std::filesystem::path& dir);
    ~Child();
    // The exit status (128 + signal when killed); kills the program when it runs past `seconds`
    // of wall time and returns -1.
    int wait(double seconds);
    void kill();  // SIGKILL, as a crash or a power cut would end it

private:
    pid_t pid_ = -1;
};

// A bare client of the broker.
class MqttClient {
public:
    // `user`: the user name it connects with (the room's id for a seat); none when empty.
    MqttClient(int port, const std::string& clientId, const std::string& willTopic = "",
               const std::string& willText = "", const std::string& user = "");
    ~MqttClient();
    void publish(const std::string& topic, const std::string& text, bool retained = true);
    // QoS 0 as a seat subscribes (on nats-server a QoS 1 subscription is a JetStream consumer that
    // may live on another node), or 1.
    void subscribe(const std::string& pattern, int qos = 1);
    // Subscribes to `pattern` and leaves it at once: its retained messages come again (the broker
    // drops what it cannot hand a client that reads slowly).
    void fetchAgain(const std::string& pattern);
    // Waits until a message on `topic` with text `text` has come (true), for up to `seconds`.
    bool waitFor(const std::string& topic, const std::string& text, double seconds);
    // Waits until `seen` holds for a message that came, for up to `seconds`.
    bool waitUntil(const std::function<bool(const std::string& topic, const std::string& text)>& seen, double seconds);
    // Waits until `seen` holds for `count` of the messages that came, for up to `seconds`.
    bool waitUntilCount(const std::function<bool(const std::string& topic, const std::string& text)>& seen, int count,
                        double seconds);
    int count(const std::function<bool(const std::string& topic, const std::string& text)>& seen);
    // Called, on the network's thread, with every message as it comes.
    void onMessage(std::function<void(const std::string& topic, const std::string& payload)> handler) {
        std::lock_guard lock(mutex_);
        handler_ = std::move(handler);
    }
    std::vector<std::pair<std::string, std::string>> received();
    // Every topic and payload received, one a line, as a `#` subscriber would print them.
    std::string transcript();
    // Waits until the client has connected `count` times in all (a broker restarted), for up to `seconds`.
    bool waitConnections(int count, double seconds);

private:
    mosquitto* mosq_ = nullptr;
    std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<std::pair<std::string, std::string>> messages_;
    std::vector<std::pair<std::string, int>> subscriptions_;
    bool connected_ = false;
    int connections_ = 0;
    std::function<void(const std::string&, const std::string&)> handler_;
    static void onConnect(mosquitto*, void* self, int rc);
    static void onMessage(mosquitto*, void* self, const mosquitto_message* m);
};

}  // namespace rftest
