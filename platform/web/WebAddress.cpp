/*
 * Translates between web addresses and the forms the game uses: a page query becomes command-line
 * arguments, and an outgoing link becomes one a browser tab can open. The functions keep no state
 * and report failure by an empty string.
 */
#include "platform/web/WebAddress.h"

namespace {
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decodes in one pass, so "%2B" yields a plus sign that is not turned into a space afterwards.
std::string Decode(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            out += ' ';
        } else if (s[i] == '%' && i + 2 < s.size() && HexValue(s[i + 1]) >= 0 && HexValue(s[i + 2]) >= 0) {
            // "%41" gives 4 * 16 + 1 = 65, the letter A.
            out += static_cast<char>(HexValue(s[i + 1]) * 16 + HexValue(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

bool StartsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}
}  // namespace

std::vector<std::string> ArgumentsFromQuery(std::string_view query) {
    if (StartsWith(query, "?")) query.remove_prefix(1);
    std::vector<std::string> args;
    while (!query.empty()) {
        size_t amp = query.find('&');
        // Split before decoding, so an escaped "%26" stays inside its value instead of starting a
        // new piece.
        std::string_view piece = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        if (piece.empty()) continue;
        // Only the first equals sign separates: "a=b=c" gives --a and "b=c".
        size_t eq = piece.find('=');
        std::string name = Decode(piece.substr(0, eq));
        // A piece such as "=3" is dropped together with its value.
        if (name.empty()) continue;
        args.push_back("--" + name);
        // "name=" adds an empty argument after --name, while a bare "name" adds none.
        if (eq != std::string_view::npos) args.push_back(Decode(piece.substr(eq + 1)));
    }
    return args;
}

std::string WebOnlyProblem(const std::vector<std::string>& args) {
    for (const std::string& a : args) {
        // Options match whole and by exact case, and the first offending argument is the one
        // reported.
        for (const char* option : {"--headless", "--script", "--data-dir", "--resources", "--window"})
            if (a == option) return a.substr(2) + " does not apply in a browser";
    }
    return "";
}

std::string BrowserAddress(std::string_view url) {
    constexpr std::string_view kPhoneStore = "market://details?id=";
    if (StartsWith(url, kPhoneStore)) {
        std::string_view id = url.substr(kPhoneStore.size());
        if (id.empty()) return "";
        return "https://play.google.com/store/apps/details?id=" + std::string(id);
    }
    if (StartsWith(url, "https://") || StartsWith(url, "http://")) return std::string(url);
    return "";
}
