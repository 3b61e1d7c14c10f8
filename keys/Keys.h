#pragma once
// Every persistent key of the game, typed by the value it holds. Game code reaches the preferences store only
// through these keys and the Get/Set overloads below (found by argument-dependent lookup), so a key's name
// and type are written down exactly once.
#include <string>
#include <string_view>

#include "platform/os/Application.h"
#include "platform/store/PlayerPrefs.h"

// A new key is also listed in keys/ProgressFile.cpp, or the progress file leaves it out.
namespace Keys {

struct IntKey {
    std::string name;
};
struct FloatKey {
    std::string name;
};
struct TextKey {
    std::string name;
};

inline const IntKey CurrentLevel{"CurrentLevel"};  // 0 means level 1
inline const IntKey LastLevel{"LastLevel"};
inline const IntKey Gold{"Gold"};
inline const IntKey newPlayer{"newPlayer"};
inline const IntKey Fireball{"Fireball"};  // boosters: 1 bought for the next level
inline const IntKey Paddle{"Paddle"};
inline const IntKey Limit{"Limit"};
inline const IntKey SoundOn{"SoundOn"};  // inverted: 1 means the effects are off
inline const IntKey MusicOn{"MusicOn"};  // inverted: 1 means the music is off
inline const IntKey rateus{"rateus"};
inline const IntKey bonus200{"bonus200"};
inline const IntKey bonus400{"bonus400"};
inline const FloatKey Camera{"Camera"};
inline const TextKey bonusday{"bonusday"};
// Play for everyone. Unlike the sound keys these read straight: 1 means on. An unset reduced-motion key
// follows what the platform says the player prefers.
inline const IntKey ColourMarks{"ColourMarks"};
inline const IntKey ReducedMotion{"ReducedMotion"};
inline const IntKey Haptics{"Haptics"};  // unset means on
inline const IntKey LargerText{"LargerText"};
// How the paddle is steered: unset or 0 follows the finger's position, 1 moves it by as much as the finger
// moves times DragSpeed (in hundredths). Settings of this device, like the three above: not progress.
inline const IntKey Controls{"Controls"};
inline const IntKey DragSpeed{"DragSpeed"};
// The file name ("best-4.pending") of the new best win on disk beside the best's name while its win is saved
// ("": none). Committed with the win, so the next start knows whether that recording goes with a saved win.
// Of this device's files, so not progress either.
inline const TextKey PendingBestRun{"PendingBestRun"};

// The daily level's own records, apart from the shipped levels' progress.
inline const IntKey DailyStreak{"DailyStreak"};    // days in a row it was played, up to DailyLastDay
inline const IntKey DailyLastDay{"DailyLastDay"};  // the day (days since 1970-01-01) it was last played

// The daily level this device last made and certified, so that a second start does not certify it again:
// "<version> <day> <attempt> <shape>" and the level's text on the lines after. A cache of this device, not
// progress: the progress file leaves it out, and a value that does not check out is made again.
inline const TextKey DailyMade{"DailyMade"};

// The numbered families, in plain decimal. A negative number is a caller's bug: it is logged and mapped to 0,
// a key the game never otherwise uses.
IntKey LevelKey(int n);  // level state of level n: "n"
IntKey LimitKey(int n);  // "TargetLevel" + n
IntKey DayKey(int k);    // daily bonus tile k (from 1): "day" + k
// The daily level of day d (days since 1970-01-01): its best stars ("DailyStars" + d, unset until played)
// and best score ("DailyScore" + d).
IntKey DailyStarsKey(int d);
IntKey DailyScoreKey(int d);

int Get(const PlayerPrefs& prefs, const IntKey& key, int defaultValue = 0);
float Get(const PlayerPrefs& prefs, const FloatKey& key, float defaultValue = 0.f);
std::string Get(const PlayerPrefs& prefs, const TextKey& key, std::string_view defaultValue = "");
void Set(PlayerPrefs& prefs, const IntKey& key, int value);
void Set(PlayerPrefs& prefs, const FloatKey& key, float value);
void Set(PlayerPrefs& prefs, const TextKey& key, std::string_view value);

// The play-for-everyone switches as the game reads them, defaults included.
bool ColourMarksOn(const PlayerPrefs& prefs);
bool ReducedMotionOn(const PlayerPrefs& prefs, const Application& app);
bool HapticsOn(const PlayerPrefs& prefs);
bool LargerTextOn(const PlayerPrefs& prefs);
bool RelativeDragOn(const PlayerPrefs& prefs);
// The drag's speed as the settings offer it, in hundredths; a stored value off the list reads as the default.
int DragSpeedPercent(const PlayerPrefs& prefs);
inline constexpr int kDragSpeeds[] = {100, 150, 200, 300};
inline constexpr int kDefaultDragSpeed = 150;

}  // namespace Keys
