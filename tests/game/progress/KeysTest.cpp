/*
 * Pins the text names behind the typed keys, both the numbered families built by functions and the
 * fixed catalogue, and checks that Get and Set reach PlayerPrefs under those same names. Renaming
 * a constant in code is harmless as long as its name text stays; changing the text makes these
 * tests fail.
 */
#include "keys/Keys.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/os/Debug.h"

namespace {

TEST(Keys, FamiliesArePlainDecimal) {
    struct Row {
        Keys::IntKey key;
        const char* name;
    };
    const Row rows[] = {
        {Keys::LevelKey(1), "1"},
        {Keys::LevelKey(200), "200"},
        {Keys::LevelKey(10), "10"},
        {Keys::LimitKey(1), "TargetLevel1"},
        {Keys::LimitKey(400), "TargetLevel400"},
        {Keys::DayKey(7), "day7"},
        {Keys::DayKey(30), "day30"},
        {Keys::LevelKey(std::numeric_limits<int>::max()), "2147483647"},
    };
    for (const Row& r : rows) EXPECT_EQ(r.key.name, r.name);
}

// The smallest int is included because its negation does not fit an int, so the number cannot be
// repaired by flipping the sign. Both calls must give 0 and never a name with a minus sign.
TEST(Keys, NegativeNumberIsLoggedAndMappedToZero) {
    LogCapture log;
    EXPECT_EQ(Keys::LevelKey(-3).name, "0");
    EXPECT_EQ(Keys::LimitKey(std::numeric_limits<int>::min()).name, "TargetLevel0");
    EXPECT_TRUE(log.Contains("negative")) << log.Text();
}

// The names are the file format of every installation's progress: a changed letter loses it.
TEST(Keys, CatalogueNamesAreTheStoredOnes) {
    struct Row {
        const std::string& name;
        const char* stored;
    };
    const Row rows[] = {
        {Keys::CurrentLevel.name, "CurrentLevel"},
        {Keys::LastLevel.name, "LastLevel"},
        {Keys::Gold.name, "Gold"},
        {Keys::newPlayer.name, "newPlayer"},
        {Keys::Fireball.name, "Fireball"},
        {Keys::Paddle.name, "Paddle"},
        {Keys::Limit.name, "Limit"},
        {Keys::SoundOn.name, "SoundOn"},
        {Keys::MusicOn.name, "MusicOn"},
        {Keys::rateus.name, "rateus"},
        {Keys::Camera.name, "Camera"},
        {Keys::bonusday.name, "bonusday"},
        {Keys::bonus200.name, "bonus200"},
        {Keys::bonus400.name, "bonus400"},
    };
    for (const Row& r : rows) EXPECT_EQ(r.name, r.stored);
}

// Values go in through the typed Set and come out through the raw getters, which proves the name
// used. -4.25 is exact in binary, so plain equality holds for the float. An absent int key without
// a default reads 0.
TEST(Keys, TypedAccessorsReachTheStoreUnderTheKeyName) {
    PlayerPrefs prefs("");
    EXPECT_EQ(Get(prefs, Keys::CurrentLevel, 1), 1);  // absent: the caller's default
    Set(prefs, Keys::Gold, 12);
    Set(prefs, Keys::LevelKey(5), 3);
    Set(prefs, Keys::Camera, -4.25f);
    Set(prefs, Keys::bonusday, "12/23/2026 10:00:00");
    EXPECT_EQ(prefs.GetInt("Gold"), 12);
    EXPECT_EQ(prefs.GetInt("5"), 3);
    EXPECT_EQ(Get(prefs, Keys::LevelKey(5)), 3);
    EXPECT_EQ(Get(prefs, Keys::Camera), -4.25f);
    EXPECT_EQ(prefs.GetFloat("Camera"), -4.25f);
    EXPECT_EQ(Get(prefs, Keys::bonusday), "12/23/2026 10:00:00");
    EXPECT_EQ(Get(prefs, Keys::DayKey(1)), 0);
}

}  // namespace
