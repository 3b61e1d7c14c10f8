#pragma once
// Analytics events: one JSON line per event in analytics.jsonl in the data directory, and a diagnostic line.
// Sending never waits and never fails the game. A line that cannot be written (a full disk) is never dropped
// silently: each failure logs a warning, and the line is kept and written ahead of the next event's, up to
// kMaxPending lines (past that the oldest go, each with a warning).
#include <cstddef>
#include <deque>
#include <string>
#include <utility>
#include <variant>
#include <vector>

class Analytics {
public:
    using Value = std::variant<int, std::string>;
    using Params = std::vector<std::pair<std::string, Value>>;
    static constexpr size_t kMaxPending = 1000;

    explicit Analytics(std::string path = "") : path_(std::move(path)) {}
    void Send(const std::string& name, const Params& params = {});

    struct Event {
        std::string name;
        Params params;
    };
    const std::vector<Event>& Sent() const { return sent_; }
    // Lines waiting for the file to take them.
    size_t Pending() const { return pending_.size(); }

private:
    void Flush();

    std::string path_;
    std::vector<Event> sent_;
    std::deque<std::string> pending_;
};
