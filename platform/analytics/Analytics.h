#pragma once
// Analytics events: one JSON line per event in analytics.jsonl in the data directory, and a diagnostic line.
// Sending never waits and never fails the game.
#include <string>
#include <utility>
#include <variant>
#include <vector>

class Analytics {
public:
    using Value = std::variant<int, std::string>;
    using Params = std::vector<std::pair<std::string, Value>>;
    explicit Analytics(std::string path = "") : path_(std::move(path)) {}
    void Send(const std::string& name, const Params& params = {});

    struct Event {
        std::string name;
        Params params;
    };
    const std::vector<Event>& Sent() const { return sent_; }

private:
    std::string path_;
    std::vector<Event> sent_;
};
