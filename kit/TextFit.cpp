#include "kit/TextFit.h"

#include <algorithm>

namespace {
constexpr std::string_view kEllipsis = "\u2026";

// The byte offsets at which UTF-8 code points start, and the end.
std::vector<size_t> CodePointStarts(const std::string& s) {
    std::vector<size_t> starts;
    for (size_t i = 0; i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) starts.push_back(i);
    starts.push_back(s.size());
    return starts;
}

// The largest k in 0..count whose `kept(k)` fits `room`, found by halving: fewer letters are never wider.
template <class Kept>
std::string Longest(size_t count, float room, const TextWidth& width, const Kept& kept) {
    size_t lo = 0, hi = count;
    while (lo < hi) {
        const size_t mid = (lo + hi + 1) / 2;
        if (width(kept(mid)) <= room)
            lo = mid;
        else
            hi = mid - 1;
    }
    return kept(lo);
}

// The most code points of `text` from its start (or, `fromEnd`, up to its end) that fit `room` beside `mark`.
std::string MostThatFits(const std::string& text, float room, const TextWidth& width, std::string_view mark,
                         bool fromEnd) {
    const std::vector<size_t> at = CodePointStarts(text);
    const size_t count = at.size() - 1;
    auto kept = [&](size_t k) {
        return fromEnd ? std::string(mark) + text.substr(at[count - k])
                       : text.substr(0, at[k]) + std::string(mark);
    };
    return Longest(count, room, width, kept);
}
}  // namespace

std::string EllipsizeMiddle(const std::string& text, float room, const TextWidth& width) {
    if (width(text) <= room) return text;
    const std::vector<size_t> at = CodePointStarts(text);
    const size_t count = at.size() - 1;
    // Keeping `k` code points: the first half of them, the ellipsis, the rest from the end.
    auto kept = [&](size_t k) {
        const size_t head = (k + 1) / 2, tail = k - head;
        return text.substr(0, at[head]) + std::string(kEllipsis) + text.substr(at[count - tail]);
    };
    return Longest(count, room, width, kept);
}

std::vector<std::string> FitLines(const std::string& text, float room, const TextWidth& width, bool* cut) {
    if (cut) *cut = false;
    if (width(text) <= room) return {text};
    std::string first, second;
    float widest = 0;
    for (size_t i = 1; i + 1 < text.size(); ++i) {
        if (text[i] != ' ' && text[i] != '/') continue;
        // A space goes with the break; a slash ends the first line.
        const std::string a = text.substr(0, text[i] == '/' ? i + 1 : i), b = text.substr(i + 1);
        const float w = std::max(width(a), width(b));
        if (second.empty() || w < widest) first = a, second = b, widest = w;
    }
    if (!second.empty() && widest <= room) return {first, second};
    // Too long for two lines: its middle goes, so it still begins and ends as it does (a path's file name).
    if (cut) *cut = true;
    return {MostThatFits(text, room, width, "", false), MostThatFits(text, room, width, kEllipsis, true)};
}
