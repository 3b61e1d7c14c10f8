#include "platform/analytics/Analytics.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/os/Debug.h"

void Analytics::Send(const std::string& name, const Params& params) {
    nlohmann::json line;
    line["event"] = name;
    nlohmann::json p = nlohmann::json::object();
    for (const auto& [key, value] : params) {
        if (const int* i = std::get_if<int>(&value))
            p[key] = *i;
        else
            p[key] = std::get<std::string>(value);
    }
    line["params"] = p;
    sent_.push_back({name, params});
    std::string text = line.dump();
    Debug::Log("Analytics: " + text);
    if (path_.empty()) return;
    std::ofstream out(path_, std::ios::app);
    if (out) out << text << '\n';
    if (!out) Debug::Log("Analytics: could not append to " + path_);
}
