#pragma once
// The keyboard queue of the period PC, for the backends that read a real keyboard.
#include <cstddef>
#include <deque>
#include <string>
#include <utility>

namespace svc {

// The keyboard queue of the period PC: 15 keys; further keys are dropped until it is read.
class KeyQueue {
public:
    static constexpr size_t kCapacity = 15;
    void push(const std::string& key) {
        if (keys_.size() < kCapacity) keys_.push_back(key);
    }
    std::string pop() {
        if (keys_.empty()) return "";
        std::string k = std::move(keys_.front());
        keys_.pop_front();
        return k;
    }
    size_t size() const { return keys_.size(); }

private:
    std::deque<std::string> keys_;
};

}  // namespace svc
