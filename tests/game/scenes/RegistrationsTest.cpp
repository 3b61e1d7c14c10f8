// A second game's registrations: every slot the game's objects register in is swapped, with none listed by
// hand, and swapped back whole.
#include "scenes/Registrations.h"

#include <gtest/gtest.h>

#include "gameplay/GameManager.h"
#include "gameplay/LevelSource.h"
#include "gameplay/Notices.h"
#include "levels/LevelsManager.h"
#include "map/Map_Manager.h"
#include "screens/NoticeBanner.h"
#include "services/AdsManager.h"
#include "services/BestRuns.h"
#include "services/SoundManager.h"
#include "tests/game/GameHarness.h"

TEST(Registrations, ASecondGameSwapsEverySlotInAndOutWhole) {
    GameHarness h;
    h.RunFrames(2);
    GameManager* game = GameManager::Instance;
    LevelsManager* levels = LevelsManager::Instance;
    LevelSource* source = LevelSource::Current;
    SoundManager* sound = SoundManager::Instance;
    Notices* notices = Notices::Current;
    ASSERT_TRUE(game && levels && source && sound && notices);
    EXPECT_GE(ProcessSlots::Count(), 9u);
    {
        Registrations second;  // a second game starts with none
        EXPECT_EQ(GameManager::Instance, nullptr);
        EXPECT_EQ(LevelsManager::Instance, nullptr);
        EXPECT_EQ(LevelSource::Current, nullptr);
        EXPECT_EQ(SoundManager::Instance, nullptr);
        EXPECT_EQ(AdsManager::Instance, nullptr);
        EXPECT_EQ(Map_Manager::Instance, nullptr);
        EXPECT_EQ(NoticeBanner::Instance, nullptr);
        EXPECT_EQ(Notices::Current, nullptr);
        EXPECT_EQ(BestRuns::Instance, nullptr);
        OwnRegistrations its;
        {
            InPlace in(its);
            GameManager::Instance = game;  // what the second game registers stays its own
        }
        EXPECT_EQ(GameManager::Instance, nullptr);
        InPlace again(its);
        EXPECT_EQ(GameManager::Instance, game);
    }
    EXPECT_EQ(GameManager::Instance, game);
    EXPECT_EQ(LevelsManager::Instance, levels);
    EXPECT_EQ(LevelSource::Current, source);
    EXPECT_EQ(SoundManager::Instance, sound);
    EXPECT_EQ(Notices::Current, notices);
}
