/*
 * Runs three nats-server processes as one cluster and learns whether a node serves by sending real
 * retained messages through it. The constructor draws the ports, writes one configuration per
 * node, spawns all three and then waits for each; a later start reuses the same configuration, so
 * the node returns on its old ports with its old store. A pid above zero marks a node as running,
 * and killing, waiting and cleanup all go by it. Nodes are numbered from 1, their array slots from
 * 0.
 */
#include "cluster.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "broker.h"
#include "scratch_folder.h"

namespace rftest {

namespace {

using Clock = std::chrono::steady_clock;

// A node may take a while to elect the cluster's JetStream leader and make the MQTT streams: the
// bound on waiting for it, on a loaded machine.
constexpr auto kServingBound = std::chrono::seconds(60);

std::string nodeName(int node) { return "node" + std::to_string(node); }

// Whether a retained message sent through `from` is kept by the cluster: a client of `to` that
// subscribes afterwards gets it.
bool keeps(int from, int to, int attempt) {
    try {
        // The process id and the attempt number make the topic new each time, so a message
        // retained by an earlier attempt cannot pass for this one.
        const std::string id = "rf-ready" + std::to_string(getpid()) + "x" + std::to_string(attempt);
        const std::string topic = "rumblefort/2/ready-" + std::to_string(from) + "/" + id + "/ready";
        const std::string text = "rf2 ready " + std::to_string(to);
        {
            MqttClient sender(from, id);
            sender.publish(topic, text);
            MqttClient reader(to, id + "r");
            reader.subscribe(topic, 0);
            if (reader.waitFor(topic, text, 2)) return true;
        }
        return false;
    } catch (const std::runtime_error&) {
        // A client that fails with this error counts as a node not ready yet, and the caller's
        // loop tries again.
        return false;
    }
}

}  // namespace

bool Cluster::installed() { return access(kServer, X_OK) == 0; }

Cluster::Cluster(const std::filesystem::path& folder) : folder_(folder) {
    for (Node& n : nodes_) {
        n.mqttPort = freePort();
        n.routePort = freePort();
    }
    std::string routes;
    // Every route port must be drawn before this, as each node's configuration names the routes of
    // all three, its own included.
    for (const Node& n : nodes_)
        routes += (routes.empty() ? "" : ", ") + std::string("nats-route://127.0.0.1:") + std::to_string(n.routePort);
    const std::string conf =
        readFile(std::filesystem::path(RF_TEST_SOURCE_DIR).parent_path() / "online" / "cluster" / "node.conf.in");
    for (int node = 1; node <= 3; ++node) {
        std::string c = conf;
        for (const auto& [from, to] : {std::pair<std::string, std::string>{"@NAME@", nodeName(node)},
                                       {"@ADDRESS@", "127.0.0.1"},
                                       {"@MQTT_PORT@", std::to_string(port(node))},
                                       {"@WS_PORT@", std::to_string(freePort())},
                                       {"@ROUTE_ADDRESS@", "127.0.0.1"},
                                       {"@ROUTE_PORT@", std::to_string(nodes_[node - 1].routePort)},
                                       {"@ROUTES@", routes},
                                       {"@STORE@", (folder_ / (nodeName(node) + "-store")).string()}})
            c = replacedAll(c, from, to);
        writeFile(this->conf(node), c);
    }
    // All three are spawned before the first wait, because a node is tested together with another
    // one.
    for (int node = 1; node <= 3; ++node) spawn(node);
    try {
        for (int node = 1; node <= 3; ++node) waitUntilServing(node);
    } catch (...) {
        // No destructor runs for a constructor that throws: the nodes are stopped here.
        for (Node& n : nodes_)
            if (n.pid > 0) stopProcess(n.pid);
        throw;
    }
}

Cluster::~Cluster() {
    for (Node& n : nodes_)
        if (n.pid > 0) stopProcess(n.pid);
}

std::filesystem::path Cluster::conf(int node) const { return folder_ / (nodeName(node) + ".conf"); }

void Cluster::spawn(int node) {
    const std::filesystem::path log = folder_ / (nodeName(node) + ".log");
    nodes_[node - 1].pid =
        spawnProcess({kServer, "-c", conf(node).string()}, folder_, log.string() + ".out", log.string());
}

void Cluster::kill(int node) {
    Node& n = nodes_[node - 1];
    // Besides skipping a stopped node, this keeps -1 from reaching ::kill, where it would signal
    // every process the user may signal.
    if (n.pid <= 0) return;
    ::kill(n.pid, SIGKILL);
    // Once reaped, the process has let go of its ports and store, so start can use them again.
    waitpid(n.pid, nullptr, 0);
    n.pid = -1;
}

void Cluster::start(int node) {
    spawn(node);
    waitUntilServing(node);
}

void Cluster::waitUntilServing(int node) {
    // Both ways between the node and another that runs: its messages are kept, and it serves
    // theirs (its view of the retained messages has caught up).
    int other = node % 3 + 1;
    // For node 3 the partner is 1, or 2 when node 1 is down. At least one other node must be
    // running.
    if (nodes_[other - 1].pid <= 0) other = other % 3 + 1;
    const Clock::time_point until = Clock::now() + kServingBound;
    for (int attempt = 0; Clock::now() < until; ++attempt) {
        // The two directions take even and odd numbers, so attempt 3 uses 6 and 7 and no topic or
        // client id repeats within a wait.
        if (acceptsConnections(port(node)) && keeps(port(node), port(other), 2 * attempt) &&
            keeps(port(other), port(node), 2 * attempt + 1))
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    throw std::runtime_error(nodeName(node) + " of the cluster carries no MQTT messages: " + logs());
}

std::string Cluster::list(int first) const {
    std::string out;
    // With first = 2 this gives nodes 2, 3, 1.
    for (int i = 0; i < 3; ++i) out += (i ? "," : "") + url((first - 1 + i) % 3 + 1);
    return out;
}

std::string Cluster::logs() const {
    std::string out;
    for (int node = 1; node <= 3; ++node) {
        std::error_code ec;
        const std::filesystem::path log = folder_ / (nodeName(node) + ".log");
        const std::string text = std::filesystem::exists(log, ec) ? readFile(log) : "";
        // Keeps the last 3000 bytes; the size is compared first because the unsigned subtraction
        // would wrap for a shorter log.
        out += "\n--- " + nodeName(node) + ":\n" + text.substr(text.size() > 3000 ? text.size() - 3000 : 0);
    }
    return out;
}

}  // namespace rftest
