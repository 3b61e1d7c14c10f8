/*
 * Turns each event into one line of JSON, logs it and appends it to a file through a queue that
 * outlives failed writes. Send queues the line and trims the queue before Flush tries to write all
 * of it, so older lines go ahead of newer ones. With an empty path an event is just logged and
 * kept in sent_.
 */
#include "platform/analytics/Analytics.h"

#include <nlohmann/json.hpp>

#include "platform/os/Debug.h"
#include "platform/resources/Files.h"

void Analytics::Send(const std::string& name, const Params& params) {
    // Names and texts come from the game, and may come from stored data: dumping invalid UTF-8 throws.
    nlohmann::json line;
    line["event"] = ValidUtf8(name);
    nlohmann::json p = nlohmann::json::object();
    for (const auto& [key, value] : params) {
        if (const int* i = std::get_if<int>(&value))
            p[ValidUtf8(key)] = *i;
        else
            p[ValidUtf8(key)] = ValidUtf8(std::get<std::string>(value));
    }
    line["params"] = p;
    sent_.push_back({name, params});
    std::string text = line.dump();
    Debug::Log("Analytics: " + text);
    if (path_.empty()) return;
    pending_.push_back(text + '\n');
    while (pending_.size() > kMaxPending) {
        std::string& oldest = pending_.front();
        oldest.pop_back();  // its newline
        Debug::Log("Analytics: dropping an event that could not be written: " + oldest);
        pending_.pop_front();
    }
    Flush();
}

void Analytics::Flush() {
    std::string lines;
    for (const std::string& l : pending_) lines += l;
    std::string error;
    // The queue goes out as one append and is emptied only when that succeeds; after a failure the
    // next Send tries the same lines again.
    if (Files::AppendWhole(path_, lines, error)) {
        pending_.clear();
        return;
    }
    Debug::Log("Analytics: " + error + "; " + std::to_string(pending_.size()) +
               " event(s) kept to write with the next one");
}
