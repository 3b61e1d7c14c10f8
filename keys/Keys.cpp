#include "keys/Keys.h"

#include <charconv>

#include "platform/os/Debug.h"

namespace Keys {

namespace {
std::string Numbered(std::string_view prefix, int n) {
    if (n < 0) {
        Debug::Log("Keys: negative number " + std::to_string(n) + " for key family \"" + std::string(prefix) +
                   "\"; using 0");
        n = 0;
    }
    char digits[16];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, n);
    std::string name(prefix);
    if (ec == std::errc()) name.append(digits, end);
    return name;
}
}  // namespace

IntKey LevelKey(int n) {
    return {Numbered("", n)};
}
IntKey LimitKey(int n) {
    return {Numbered("TargetLevel", n)};
}
IntKey DayKey(int k) {
    return {Numbered("day", k)};
}
IntKey DailyStarsKey(int d) {
    return {Numbered("DailyStars", d)};
}
IntKey DailyScoreKey(int d) {
    return {Numbered("DailyScore", d)};
}

int Get(const PlayerPrefs& prefs, const IntKey& key, int defaultValue) {
    return prefs.GetInt(key.name, defaultValue);
}
float Get(const PlayerPrefs& prefs, const FloatKey& key, float defaultValue) {
    return prefs.GetFloat(key.name, defaultValue);
}
std::string Get(const PlayerPrefs& prefs, const TextKey& key, std::string_view defaultValue) {
    return prefs.GetString(key.name, defaultValue);
}
void Set(PlayerPrefs& prefs, const IntKey& key, int value) {
    prefs.SetInt(key.name, value);
}
void Set(PlayerPrefs& prefs, const FloatKey& key, float value) {
    prefs.SetFloat(key.name, value);
}
void Set(PlayerPrefs& prefs, const TextKey& key, std::string_view value) {
    prefs.SetString(key.name, value);
}

bool ColourMarksOn(const PlayerPrefs& prefs) {
    return Get(prefs, ColourMarks) == 1;
}
bool ReducedMotionOn(const PlayerPrefs& prefs, const Application& app) {
    return Get(prefs, ReducedMotion, app.PrefersReducedMotion() ? 1 : 0) == 1;
}
bool HapticsOn(const PlayerPrefs& prefs) {
    return Get(prefs, Haptics, 1) == 1;
}
bool LargerTextOn(const PlayerPrefs& prefs) {
    return Get(prefs, LargerText) == 1;
}
bool RelativeDragOn(const PlayerPrefs& prefs) {
    return Get(prefs, Controls) == 1;
}
int DragSpeedPercent(const PlayerPrefs& prefs) {
    const int stored = Get(prefs, DragSpeed, kDefaultDragSpeed);
    for (int s : kDragSpeeds)
        if (s == stored) return s;
    return kDefaultDragSpeed;
}

}  // namespace Keys
