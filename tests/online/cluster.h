#pragma once
// Three nats-server nodes of one cluster for the online tests, from the game's own cluster
// configuration (online/cluster/node.conf.in): MQTT and the routes on free ports of 127.0.0.1,
// the JetStream stores in the test's folder. A node can be killed as a lost machine would be, and
// started again with its store.
#include <sys/types.h>

#include <array>
#include <filesystem>
#include <string>

namespace rftest {

class Cluster {
public:
    static constexpr const char* kServer = "/usr/sbin/nats-server";
    static bool installed();

    // Starts the three nodes and waits until each carries MQTT messages.
    explicit Cluster(const std::filesystem::path& folder);
    ~Cluster();
    Cluster(const Cluster&) = delete;
    Cluster& operator=(const Cluster&) = delete;

    void kill(int node);   // 1 to 3: SIGKILL, its store left as it stands
    void start(int node);  // again, with its store; waits until it carries MQTT messages
    int port(int node) const { return nodes_[node - 1].mqttPort; }
    // The seats connect as the cluster's game user: nats-server takes no room id as a user name.
    std::string url(int node) const { return "mqtt://game:game@" + shownUrl(node).substr(7); }
    // The URL as the seats' messages show it, without the user and password.
    std::string shownUrl(int node) const { return "mqtt://127.0.0.1:" + std::to_string(port(node)); }
    // Every node's URL, `first` first and then the others in turn: a seat's --server list.
    std::string list(int first) const;
    std::string logs() const;  // the end of every node's log, for a failure's message

private:
    struct Node {
        int mqttPort = 0, routePort = 0;
        pid_t pid = -1;
    };
    std::filesystem::path folder_;
    std::array<Node, 3> nodes_;

    std::filesystem::path conf(int node) const;
    void spawn(int node);
    void waitUntilServing(int node);
};

}  // namespace rftest
