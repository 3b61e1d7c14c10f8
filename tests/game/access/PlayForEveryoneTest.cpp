// The play-for-everyone switches: colour-blind marks on the bricks, reduced motion, vibrations, and the
// settings rows that flip them.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "gameplay/GameManager.h"
#include "keys/Keys.h"
#include "kit/LargerText.h"
#include "paddle/PaddleScript.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/os/Application.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Widgets.h"
#include "screens/NoticeBanner.h"
#include "tests/game/GameHarness.h"

namespace {

// One brick of each of the six colours.
const char* kSixColours = "10 11 12 13 14 15 00 00 00 00";

std::string SpriteOf(GameObject& brick) {
    auto* r = brick.GetComponentInChildren<SpriteRenderer>(true);
    return r ? r->sprite.name : "";
}

// Keeps the paddle under the launched ball until the level ends or `seconds` of play have run.
void PlayFollowingTheBall(GameHarness& h, double seconds) {
    const int frames = static_cast<int>(seconds * 60);
    for (int i = 0; i < frames && h.Game().CurrentGameState == GameState::Playing; ++i) {
        if (GameObject* ball = h.Ball())
            h.Move(h.ScreenFractionOfWorldX(ball->transform().position().x), 0.9f);
        h.RunFrames(1);
    }
    h.Up();
    h.RunFrames(1);
}

struct EndState {
    GameState state;
    int score, bricks;
    float played;
    std::vector<int> vibrations;
    bool operator==(const EndState&) const = default;
};

EndState Play(bool reducedMotion, uint64_t seed) {
    GameHarness h(
        HarnessOptions()
            .Level(1, LevelText({"10 11 21 13 14 15 10 22 12 11", "00 14 10 11 00 00 23 14 13 00"}, 500))
            .Pref(Keys::ReducedMotion.name, reducedMotion ? 1 : 0)
            .Seed(seed));
    EXPECT_TRUE(h.Launch());
    EXPECT_EQ(h.Engine().tweens().reducedMotion, reducedMotion);
    // The wide paddle grows its picture with a bounce, and its contact box at once.
    PlayFollowingTheBall(h, 3);
    h.Paddle().PaddleLarge();
    PlayFollowingTheBall(h, 37);
    return {h.Game().CurrentGameState, h.Game().Score, h.Game().bricksNumber, h.Game().TimeGameplay,
            h.Engine().application().Vibrations()};
}

// The map with its settings open, where every test of the settings rows starts.
class PlayForEveryoneSettings : public testing::Test {
protected:
    static HarnessOptions OnTheMap() {
        HarnessOptions o;
        o.firstScene = "Map";
        return o;
    }
    void SetUp() override {
        h.RunSeconds(2);
        ASSERT_TRUE(h.Press("_settingsButton"));
        h.RunSeconds(1);
    }
    GameHarness h{OnTheMap()};
};

}  // namespace

TEST(ColourMarks, EachColourShowsItsOwnMarkedPictureOnlyWhenSwitchedOn) {
    for (bool on : {false, true}) {
        SCOPED_TRACE(on ? "marks on" : "marks off");
        GameHarness h(HarnessOptions().Level(1, LevelText({kSixColours})).Pref(Keys::ColourMarks.name, on));
        h.RunSeconds(1.5);
        std::set<std::string> seen;
        for (GameObject* brick : h.Tagged("Brick")) {
            const std::string name = SpriteOf(*brick);
            EXPECT_EQ(name.ends_with("_marked"), on) << name;
            seen.insert(name);
        }
        EXPECT_EQ(seen.size(), 6u) << "six colours, six pictures";
    }
}

TEST(ReducedMotion, TheSameSeedEndsTheSameWithItOnAndOff) {
    for (uint64_t seed : {3u, 11u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const EndState lively = Play(false, seed), calm = Play(true, seed);
        EXPECT_GT(lively.score, 0) << "the run broke bricks";
        EXPECT_EQ(lively.state, calm.state);
        EXPECT_EQ(lively.score, calm.score);
        EXPECT_EQ(lively.bricks, calm.bricks);
        EXPECT_EQ(lively.played, calm.played);
        EXPECT_EQ(lively.vibrations, calm.vibrations) << "the same contacts and breaks";
    }
}

TEST(ReducedMotion, FollowsThePlatformUntilThePlayerChooses) {
    struct Case {
        bool platformPrefers;
        int stored;  // -1: never set
        bool on;
    };
    const Case cases[] = {{false, -1, false}, {true, -1, true}, {true, 0, false}, {false, 1, true}};
    for (const Case& c : cases) {
        PlayerPrefs prefs("");
        Application app;
        app.SetPrefersReducedMotion(c.platformPrefers);
        if (c.stored >= 0) Keys::Set(prefs, Keys::ReducedMotion, c.stored);
        EXPECT_EQ(Keys::ReducedMotionOn(prefs, app), c.on) << c.platformPrefers << " " << c.stored;
    }
}

TEST(Haptics, APaddleContactABrickBrokenAndAWinVibrateUnlessSwitchedOff) {
    for (int setting : {-1, 1, 0}) {
        SCOPED_TRACE("setting " + std::to_string(setting));
        HarnessOptions o = HarnessOptions().Level(1, LevelText({"00 00 00 00 10 00 00 00 00 00"}, 500));
        if (setting >= 0) o.Pref(Keys::Haptics.name, setting);
        GameHarness h(o);
        ASSERT_TRUE(h.Launch());
        h.Game().PaddleCollider(*h.Ball());
        PlayFollowingTheBall(h, 60);
        ASSERT_EQ(h.Game().CurrentGameState, GameState::Won);
        const std::vector<int>& buzz = h.Engine().application().Vibrations();
        if (setting == 0) {
            EXPECT_TRUE(buzz.empty());
            continue;
        }
        const GameManager& g = h.Game();
        ASSERT_GE(buzz.size(), 3u);
        EXPECT_EQ(buzz.front(), g.paddleBuzzMs);
        EXPECT_EQ(std::count(buzz.begin(), buzz.end(), g.brickBuzzMs), 1) << "one brick, one break";
        EXPECT_EQ(buzz.back(), g.winBuzzMs);
    }
}

TEST_F(PlayForEveryoneSettings, EachRowFlipsItsKeyAndShowsTheState) {
    struct Row {
        const char* button;
        const Keys::IntKey* key;
        const char* before;
    };
    const Row rows[] = {{"_colourMarksButton", &Keys::ColourMarks, "OFF"},
                        {"_reducedMotionButton", &Keys::ReducedMotion, "OFF"},
                        {"_hapticsButton", &Keys::Haptics, "ON"},
                        {"_largerTextButton", &Keys::LargerText, "OFF"},
                        {"_controlsButton", &Keys::Controls, "DIRECT"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.button);
        Text* caption = h.Find(r.button)->FindChild("caption")->GetComponent<Text>();
        EXPECT_EQ(caption->text, r.before);
        const int was = Keys::Get(h.Prefs(), *r.key, -1);
        ASSERT_TRUE(h.Press(r.button));
        EXPECT_NE(Keys::Get(h.Prefs(), *r.key, -1), was);
        EXPECT_NE(caption->text, r.before);
        ASSERT_TRUE(h.Press(r.button));
        EXPECT_EQ(caption->text, r.before);
    }
    EXPECT_FALSE(h.Engine().tweens().reducedMotion) << "switched on and off again";
}

// The drag's speed goes round its list, one step a tap, and shows as a factor.
TEST_F(PlayForEveryoneSettings, TheDragSpeedStepsRoundItsList) {
    Text* caption = h.Find("_dragSpeedButton")->FindChild("caption")->GetComponent<Text>();
    const std::pair<int, const char*> steps[] = {{200, "2x"}, {300, "3x"}, {100, "1x"}, {150, "1.5x"}};
    EXPECT_EQ(caption->text, "1.5x");
    for (auto [stored, shown] : steps) {
        ASSERT_TRUE(h.Press("_dragSpeedButton"));
        EXPECT_EQ(Keys::Get(h.Prefs(), Keys::DragSpeed), stored);
        EXPECT_EQ(caption->text, shown);
    }
    Keys::Set(h.Prefs(), Keys::DragSpeed, 7);  // off the list: the default
    EXPECT_EQ(Keys::DragSpeedPercent(h.Prefs()), Keys::kDefaultDragSpeed);
}

// Larger text grows the captions and hints of the screens that are up at once, and of every screen built
// after, and leaves the large numbers and titles as they are.
TEST_F(PlayForEveryoneSettings, LargerTextGrowsTheSmallTextsAtOnceAndAfter) {
    Text* caption = h.Find("soundCaption")->GetComponent<Text>();
    Text* gold = h.Find("Gold")->GetComponent<Text>();
    const float small = caption->fontSize, large = gold->fontSize;
    ASSERT_TRUE(h.Press("_largerTextButton"));
    EXPECT_FLOAT_EQ(caption->fontSize, small * kLargerTextScale);
    EXPECT_FLOAT_EQ(gold->fontSize, large);
    h.Engine().scenes().LoadScene("Game");
    h.RunFrames(2);
    Text* level = h.Find("_levelCaption")->GetComponent<Text>();
    EXPECT_FLOAT_EQ(level->fontSize, 36 * kLargerTextScale) << "the game's captions too";
}

// The notice banner outlives the scenes: the setting reaches it at once, the message on screen as well as the
// next one, and going back leaves it as it was.
TEST_F(PlayForEveryoneSettings, LargerTextReachesTheNoticeBannerAtOnce) {
    ASSERT_TRUE(NoticeBanner::Instance);
    Text* line = h.Find("_noticeLine1")->GetComponent<Text>();
    NoticeBanner::Instance->Show("Level 7 could not be loaded", "Its file is missing");
    h.RunFrames(2);
    const float small = line->fontSize;
    ASSERT_TRUE(h.Press("_largerTextButton"));
    h.RunFrames(1);
    EXPECT_FLOAT_EQ(line->fontSize, small * kLargerTextScale) << "the message on screen";
    NoticeBanner::Instance->Dismiss();
    h.RunSeconds(1);
    NoticeBanner::Instance->Show("Level 8 could not be loaded", "Its file is missing");
    h.RunFrames(2);
    EXPECT_FLOAT_EQ(line->fontSize, small * kLargerTextScale) << "the next message";
    ASSERT_TRUE(h.Press("_largerTextButton"));
    h.RunFrames(1);
    EXPECT_FLOAT_EQ(line->fontSize, small) << "and back";
}
