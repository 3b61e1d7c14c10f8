// The head-up display as a player sees it: the values it shows, the star marks, the low-limit pulse, the
// sound and music switches, and the win screen's count-up with its star sounds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gameplay/GameManager.h"
#include "levels/LevelsManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Widgets.h"
#include "screens/UiManager.h"
#include "tests/game/GameHarness.h"

namespace {

const std::string kRow = "10 00 00 00 00 00 00 00 00 10";

UiManager& Hud(GameHarness& h) {
    return h.Hud();
}

bool Visible(Image* image) {
    return image && image->gameObject().activeSelf();
}

// The centre of a widget on the screen, as screen fractions.
Vec2 ScreenFraction(GameHarness& h, GameObject& widget) {
    Canvas* canvas = nullptr;
    for (Transform* t = &widget.transform(); t && !canvas; t = t->parent())
        canvas = t->gameObject().GetComponent<Canvas>();
    if (!canvas) {
        ADD_FAILURE() << widget.name << " is on no canvas";
        return {};
    }
    const int w = h.Engine().ScreenWidth(), hh = h.Engine().ScreenHeight();
    Rect r = canvas->ScreenRect(widget, w, hh);
    return {(r.x + r.w * 0.5f) / static_cast<float>(w), (r.y + r.h * 0.5f) / static_cast<float>(hh)};
}

TEST(Hud, ShowsTheLevelLimitScoreAndBar) {
    GameHarness h(HarnessOptions().Level(4, LevelText({kRow}, 17, 300, 600, 900, 4)).Current(4));
    h.RunFrames(2);
    UiManager& hud = Hud(h);
    EXPECT_EQ(hud._level->text, "4");
    EXPECT_EQ(hud._limit->text, "17");
    EXPECT_EQ(hud._target->text, "300");
    EXPECT_FLOAT_EQ(hud._sliderBar->maxValue, 900);
    h.Game().Score = 450;
    h.RunFrames(1);
    EXPECT_EQ(hud._score->text, "450");
    EXPECT_FLOAT_EQ(hud._sliderBar->value(), 450);
    h.Game().Score = 1200;  // the bar is full from the third threshold on
    h.RunFrames(1);
    EXPECT_FLOAT_EQ(hud._sliderBar->normalizedValue(), 1);
}

TEST(Hud, StarMarksLightOnlyAboveEachThreshold) {
    struct Row {
        int score;
        bool s1, s2, s3;
        const char* target;
    };
    const Row rows[] = {{0, false, false, false, "300"},  {300, false, false, false, "300"},
                        {301, true, false, false, "600"}, {600, true, false, false, "600"},
                        {601, true, true, false, "900"},  {900, true, true, false, "900"},
                        {901, true, true, true, "900"}};
    for (const Row& r : rows) {
        GameHarness h(HarnessOptions().Level(1, LevelText({kRow}, 30, 300, 600, 900)));
        h.RunFrames(2);
        h.Game().Score = r.score;
        h.RunFrames(1);
        UiManager& hud = Hud(h);
        EXPECT_EQ(Visible(hud._star1), r.s1) << r.score;
        EXPECT_EQ(Visible(hud._star2), r.s2) << r.score;
        EXPECT_EQ(Visible(hud._star3), r.s3) << r.score;
        EXPECT_EQ(hud._target->text, r.target) << r.score;
    }
}

TEST(Hud, MarksAreNeverTakenBack) {
    GameHarness h(HarnessOptions().Level(1, LevelText({kRow}, 30, 300, 600, 900)));
    h.RunFrames(2);
    h.Game().Score = 700;
    h.RunFrames(1);
    h.Game().Score = 0;
    h.RunFrames(1);
    EXPECT_TRUE(Visible(Hud(h)._star2));
}

TEST(Hud, TheLimitPulsesFromFiveDownAndStopsAtZero) {
    GameHarness h(HarnessOptions().Level(1, LevelText({kRow}, 8)));
    h.RunFrames(2);
    UiManager& hud = Hud(h);
    GameObject& limit = hud._limit->gameObject();
    struct Row {
        int value;
        bool pulse;
        const char* shown;
    };
    const Row rows[] = {{7, false, "7"}, {6, false, "6"}, {5, true, "5"},  {4, true, "4"},
                        {4, false, "4"}, {0, true, "0"},  {-1, false, "0"}};
    for (const Row& r : rows) {
        h.RunSeconds(1);  // any earlier pulse is over
        ASSERT_FALSE(h.Engine().tweens().IsTweening(limit));
        EXPECT_NEAR(limit.transform().localScale.x, 0.5f, 1e-4f);
        h.Levels().LimitLevel = r.value;
        h.RunFrames(1);
        EXPECT_EQ(h.Engine().tweens().IsTweening(limit), r.pulse) << r.value;
        EXPECT_EQ(hud._limit->text, r.shown) << r.value;
    }
    // The pulse grows to 0.65 and comes back to the resting half scale.
    h.Levels().LimitLevel = 3;
    h.RunSeconds(0.4);
    EXPECT_NEAR(limit.transform().localScale.x, 0.65f, 0.02f);
    h.RunSeconds(0.3);
    EXPECT_NEAR(limit.transform().localScale.x, 0.5f, 1e-3f);
}

TEST(Hud, SwitchIconsFollowTheStoredSwitches) {
    struct Row {
        int soundOff, musicOff;
        const char* soundIcon;
        const char* musicIcon;
    };
    const Row rows[] = {{0, 0, "icon_sound_on", "icon_music_on"},
                        {1, 0, "icon_sound_off", "icon_music_on"},
                        {0, 1, "icon_sound_on", "icon_music_off"}};
    for (const Row& r : rows) {
        GameHarness h(HarnessOptions().Pref("SoundOn", r.soundOff).Pref("MusicOn", r.musicOff));
        h.RunFrames(1);
        EXPECT_EQ(UiManager::IconOf(Hud(h)._soundButton).name, r.soundIcon);
        EXPECT_EQ(UiManager::IconOf(Hud(h)._musicButton).name, r.musicIcon);
    }
}

TEST(Hud, TheSoundSwitchClicksOnlyWhileEffectsAreOn) {
    GameHarness h;
    h.RunFrames(1);
    UiManager& hud = Hud(h);
    const int clicks = h.CountEffects("playSound");
    hud.SoundClick();
    EXPECT_EQ(h.CountEffects("playSound"), clicks + 1);
    EXPECT_EQ(h.Prefs().GetInt("SoundOn"), 1);
    EXPECT_EQ(UiManager::IconOf(hud._soundButton).name, "icon_sound_off");
    hud.SoundClick();
    EXPECT_EQ(h.CountEffects("playSound"), clicks + 1);
    EXPECT_EQ(h.Prefs().GetInt("SoundOn"), 0);
    EXPECT_EQ(UiManager::IconOf(hud._soundButton).name, "icon_sound_on");

    hud.MusicClick();
    EXPECT_EQ(h.CountEffects("playSound"), clicks + 1) << "the music switch makes no click";
    EXPECT_EQ(h.Prefs().GetInt("MusicOn"), 1);
    EXPECT_EQ(UiManager::IconOf(hud._musicButton).name, "icon_music_off");
}

// Wins at once with this score and records every text the win screen's counter shows, with the value it
// showed when each star lit.
struct CountUp {
    std::vector<std::string> texts;
    std::string litAt[3];
    int sounds[3] = {0, 0, 0};
};

CountUp RunCountUp(int score, int t1, int t2, int t3) {
    GameHarness h(HarnessOptions().Level(1, LevelText({kRow}, 30, t1, t2, t3)));
    h.RunFrames(2);
    h.Game().Score = score;
    h.Game().CurrentGameState = GameState::Won;
    UiManager& hud = Hud(h);
    Image* stars[3] = {hud._winStar1, hud._winStar2, hud._winStar3};
    const char* clips[3] = {"star1", "star2", "star3"};
    CountUp out;
    for (int frame = 0; frame < 60 * 5; ++frame) {
        h.RunFrames(1);
        const std::string& t = hud._winScore->text;
        if (out.texts.empty() || out.texts.back() != t) out.texts.push_back(t);
        for (int i = 0; i < 3; ++i)
            if (out.litAt[i].empty() && Visible(stars[i])) out.litAt[i] = t;
    }
    for (int i = 0; i < 3; ++i) out.sounds[i] = h.CountEffects(clips[i]);
    return out;
}

TEST(Hud, CountUpStepsByAFortiethAndLightsStarsAtCountedValues) {
    CountUp c = RunCountUp(1000, 300, 600, 900);
    std::vector<std::string> expected;
    for (int v = 0; v <= 1000; v += 40) expected.push_back(std::to_string(v));
    EXPECT_EQ(expected.size(), 26u);
    EXPECT_EQ(c.texts, expected);
    EXPECT_EQ(c.litAt[0], "320");
    EXPECT_EQ(c.litAt[1], "600");
    EXPECT_EQ(c.litAt[2], "920");
    EXPECT_EQ(c.sounds[0], 1);
    EXPECT_EQ(c.sounds[1], 1);
    EXPECT_EQ(c.sounds[2], 1);
}

TEST(Hud, CountUpEndsOnTheScoreWithoutAStarItNeverCountedTo) {
    CountUp c = RunCountUp(1010, 300, 600, 1005);
    // 1000 is the last counted value; the text jumps from it to the score in the same step.
    EXPECT_EQ(c.texts.back(), "1010");
    for (const std::string& t : c.texts) EXPECT_NE(t, "1040");
    EXPECT_TRUE(c.litAt[2].empty());
    EXPECT_EQ(c.sounds[2], 0);
}

TEST(Hud, ATinyScoreCountsStraightToItself) {
    CountUp c = RunCountUp(20, 10, 100, 200);
    EXPECT_EQ(c.texts.back(), "20");
    EXPECT_EQ(c.litAt[0], "20");
    EXPECT_TRUE(c.litAt[1].empty());
}

// A finger that goes down on a HUD button belongs to the button: lifting it never launches the ball, wherever
// it lifts. A finger that goes down over the play area launches as usual.
TEST(Hud, AFingerThatStartsOnAButtonDoesNotLaunchTheBall) {
    struct Row {
        const char* what;
        bool onButton;
        bool slideAway;  // lifts over the play area
        bool launches;
    };
    const Row rows[] = {{"tap on the pause button", true, false, false},
                        {"down on the pause button, slid to the play area", true, true, false},
                        {"down over the play area", false, false, true}};
    for (const Row& r : rows) {
        GameHarness h(HarnessOptions().Level(1, LevelText({kRow})));
        ASSERT_TRUE(h.RunUntilStart());
        GameObject* pause = h.Find("_pauseButton");
        ASSERT_NE(pause, nullptr);
        const Vec2 button = ScreenFraction(h, *pause);
        if (r.onButton)
            h.Down(button.x, button.y);
        else
            h.Down(0.5f, 0.85f);
        h.RunFrames(2);
        if (r.slideAway) {
            h.Move(0.5f, 0.85f);
            h.RunFrames(2);
        }
        h.Up();
        h.RunFrames(2);
        EXPECT_EQ(h.Game().CurrentGameState, r.launches ? GameState::Playing : GameState::Start) << r.what;
        EXPECT_FALSE(Hud(h)._pauseCanvas && Hud(h)._pauseCanvas->activeSelf())
            << r.what << ": no pause before the launch";
    }
}

}  // namespace

// Until the ball is in play the pause button does nothing, and looks it; from the launch on it acts.
TEST(Hud, ThePauseButtonLooksUnavailableUntilTheLaunch) {
    GameHarness h(HarnessOptions().Level(1, LevelText({kRow})));
    h.RunFrames(2);
    Image* face = Hud(h)._pauseButton->targetGraphic;
    ASSERT_NE(face, nullptr);
    EXPECT_LT(face->color.a, 0.5f) << "the level opening";
    ASSERT_TRUE(h.RunUntilStart());
    h.RunFrames(1);
    EXPECT_LT(face->color.a, 0.5f) << "the ball on the paddle";
    h.Key(Key::Space);
    h.RunFrames(1);
    EXPECT_FLOAT_EQ(face->color.a, 1);
    ASSERT_TRUE(h.Press("_pauseButton"));
    EXPECT_TRUE(Hud(h)._pauseCanvas->activeSelf());
}
