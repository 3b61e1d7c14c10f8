// The banner that tells the player progress cannot be saved, as a player meets it: once per run, in whatever
// scene the problem shows up, over play that goes on, and gone with a tap or by itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gameplay/GameManager.h"
#include "kit/TextFit.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Renderer.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Widgets.h"
#include "screens/NoticeBanner.h"
#include "tests/ScratchDir.h"
#include "tests/game/GameHarness.h"

namespace {

const char* kProblem = "the save file is read-only";  // as the store words it

// The store's answer, as a test decides it.
struct FakeStatus {
    bool canSave = true;
    std::string problem = kProblem;
    void Install(NoticeBanner& banner) {
        banner.canSave = [this] { return canSave; };
        banner.saveProblem = [this] { return problem; };
    }
};

NoticeBanner& Banner() {
    EXPECT_NE(NoticeBanner::Instance, nullptr);
    return *NoticeBanner::Instance;
}

std::string ShownText(GameHarness& h, const std::string& name) {
    GameObject* g = h.Find(name);
    auto* t = g ? g->GetComponent<Text>() : nullptr;
    return t && g->activeInHierarchy() ? t->text : "";
}

std::string Detail(GameHarness& h) {
    const std::string first = ShownText(h, "_noticeLine1"), second = ShownText(h, "_noticeLine2");
    // A line broken after a slash keeps it; one broken at a space drops the space.
    const bool slash = !first.empty() && first.back() == '/';
    return first + (second.empty() || slash ? "" : " ") + second;
}

bool PanelShown(GameHarness& h) {
    GameObject* panel = h.Find("_noticePanel");
    return panel && panel->activeInHierarchy();
}

int Banners(GameHarness& h) {
    int n = 0;
    for (Scene* s : {&h.Engine().activeScene(), &h.Engine().persistentScene()})
        for (const auto& g : s->Objects())
            if (!g->IsDestroyed() && g->GetComponent<NoticeBanner>()) ++n;
    return n;
}

}  // namespace

TEST(NoticeBanner, ASaveProblemAtStartIsToldOncePerRun) {
    HarnessOptions o;
    o.firstScene = "Start";
    GameHarness h(o);
    FakeStatus status;
    status.canSave = false;
    status.Install(Banner());
    h.RunFrames(30);
    EXPECT_TRUE(PanelShown(h));
    EXPECT_EQ(ShownText(h, "_noticeTitle"), "Progress cannot be saved");
    EXPECT_EQ(Detail(h), "The save file is read-only") << "a sentence of its own on the banner";
    h.RunSeconds(Banner().showSeconds + 1);
    EXPECT_FALSE(PanelShown(h)) << "it goes by itself";
    EXPECT_TRUE(Banner().ToldSaveProblem());

    // The store still cannot save in every later scene, and it came back once: nothing more is said.
    for (const char* scene : {"Map", "Game", "Map", "Start"}) {
        h.Engine().scenes().LoadScene(scene);
        h.RunSeconds(1);
        EXPECT_EQ(h.Engine().activeScene().name(), scene);
        EXPECT_FALSE(PanelShown(h)) << scene;
        EXPECT_EQ(Banners(h), 1) << scene << ": the first banner lives on, later ones leave";
    }
    status.canSave = true;
    h.RunFrames(5);
    status.canSave = false;
    h.RunSeconds(1);
    EXPECT_FALSE(PanelShown(h)) << "once per run, however often the store fails";
}

TEST(NoticeBanner, NothingIsShownWhileProgressSaves) {
    for (const char* first : {"Start", "Map", "Game"}) {
        HarnessOptions o;
        o.firstScene = first;
        GameHarness h(o);
        FakeStatus status;
        status.Install(Banner());
        h.RunSeconds(2);
        EXPECT_FALSE(PanelShown(h)) << first;
        EXPECT_FALSE(Banner().ToldSaveProblem()) << first;
    }
}

TEST(NoticeBanner, AProblemDuringPlayIsToldWithoutStoppingPlay) {
    GameHarness h(HarnessOptions().Level(1, LevelText({"10 00 00 00 00 00 00 00 00 10"})));
    FakeStatus status;
    status.Install(Banner());
    ASSERT_TRUE(h.Launch());
    h.RunFrames(10);
    EXPECT_FALSE(PanelShown(h));

    status.canSave = false;  // the disk filled up, say
    status.problem = "the disk is full";
    h.RunFrames(30);
    ASSERT_TRUE(PanelShown(h));
    EXPECT_EQ(Detail(h), "The disk is full");
    EXPECT_EQ(h.Game().CurrentGameState, GameState::Playing);

    // The finger below the banner still steers the paddle.
    const float x0 = h.Game().paddle->transform().position().x;
    h.Down(0.5f, 0.85f);
    h.RunFrames(2);
    h.Move(0.2f, 0.85f);
    h.RunFrames(20);
    h.Up();
    h.RunFrames(1);
    EXPECT_LT(h.Game().paddle->transform().position().x, x0 - 0.5f);
    EXPECT_TRUE(PanelShown(h));

    // A tap on the banner sends it away at once.
    h.Tap(0.5f, 0.25f);  // the banner hangs under the top bar
    h.RunSeconds(Banner().slideSeconds + 0.1);
    EXPECT_FALSE(PanelShown(h));
    EXPECT_FALSE(Banner().IsShowing());
    EXPECT_EQ(h.Game().CurrentGameState, GameState::Playing);
}

TEST(NoticeBanner, MessagesWaitTheirTurnAndLongLinesFit) {
    GameHarness h(HarnessOptions().Level(1, LevelText({"10 00 00 00 00 00 00 00 00 10"})));
    FakeStatus status;
    status.canSave = false;
    status.problem = "The data folder /home/player/.local/share/rebound cannot be written to";
    status.Install(Banner());
    Banner().Show("Level 7 could not be loaded", "Its level file is missing or damaged");
    h.RunFrames(30);
    EXPECT_EQ(ShownText(h, "_noticeTitle"), "Level 7 could not be loaded") << "the first message first";
    Banner().Dismiss();
    h.RunSeconds(Banner().slideSeconds + 0.2);
    EXPECT_EQ(ShownText(h, "_noticeTitle"), "Progress cannot be saved");
    EXPECT_EQ(Detail(h), status.problem) << "the whole line, over two lines";

    // Each line fits the banner, both at one size: as large as keeps the line whole, never too small to read.
    Renderer& r = h.Engine().renderer();
    auto fitted = [&] {
        std::vector<float> sizes;
        for (const char* name : {"_noticeLine1", "_noticeLine2"}) {
            GameObject* g = h.Find(name);
            if (!g) continue;
            auto* t = g->GetComponent<Text>();
            EXPECT_TRUE(g->activeInHierarchy()) << name;
            EXPECT_LE(r.MeasureText(t->text, t->fontSize, false).x, Banner().lineWidth + 0.5f) << name;
            sizes.push_back(t->fontSize);
        }
        return sizes;
    };
    const std::vector<float> sizes = fitted();
    ASSERT_EQ(sizes.size(), 2u);
    EXPECT_EQ(sizes[0], sizes[1]);

    // A path longer than two lines (a desktop's data folder) loses its middle, not its size: its start and
    // its file name stay, and nothing is drawn smaller than a player can read.
    Banner().Dismiss();
    const std::string path =
        "/home/player-with-a-long-name/.local/share/rebound/exports/this-week/"
        "and-the-week-before/rebound-progress.json";
    Banner().Show("PROGRESS EXPORTED", "Saved to " + path);
    h.RunSeconds(Banner().slideSeconds + 0.2);
    EXPECT_EQ(ShownText(h, "_noticeLine1").rfind("Saved to /home/", 0), 0u) << ShownText(h, "_noticeLine1");
    const std::string second = ShownText(h, "_noticeLine2");
    EXPECT_EQ(second.substr(second.size() - 21), "rebound-progress.json") << second;
    EXPECT_NE(Detail(h).find("\u2026"), std::string::npos) << Detail(h);
    for (float size : fitted()) EXPECT_GE(size, kLeastTextSize);
    for (float size : sizes) EXPECT_GE(size, kLeastTextSize);
}

// A damaged save file that could not be kept whole is told once, with what was kept; one kept whole, or a
// sound one, says nothing.
TEST(NoticeBanner, ASalvageThatLostKeysSaysWhatWasKept) {
    struct Case {
        const char* name;
        bool damage;
        const char* detail;  // "" for no banner
    } cases[] = {
        {"half the file cut off", true, "Kept "},
        {"a sound store", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir("banner-salvage");
        {
            PlayerPrefs prefs(dir.Path());
            PlayerPrefs::Transaction t(prefs);
            for (int i = 0; i < 2000; ++i) prefs.SetString("key" + std::to_string(i), std::string(200, 'x'));
        }
        const std::string file = dir / "prefs.db";
        if (c.damage) std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2);
        for (int run = 0; run < 2; ++run) {
            HarnessOptions o;
            o.firstScene = "Start";
            o.dataDir = dir.Path();
            GameHarness h(o);
            h.RunFrames(30);
            const bool told = run == 0 && *c.detail;
            EXPECT_EQ(PanelShown(h), told) << "run " << run;
            if (told) {
                EXPECT_EQ(ShownText(h, "_noticeTitle"), "Save file damaged");
                EXPECT_NE(Detail(h).find(c.detail), std::string::npos) << Detail(h);
                EXPECT_NE(Detail(h).find("the rest could not be read"), std::string::npos) << Detail(h);
            }
        }
    }
}

namespace {
// A success wears the check mark on green, a warning the "!" on orange; the latest word does not wait behind
// an old one longer than a moment; and the card hangs below every scene's top bar.
TEST(NoticeBanner, EachToneItsBadgeTheLatestWordSoonAndTheTopBarFree) {
    HarnessOptions o;
    o.firstScene = "Map";
    GameHarness h(o);
    h.RunFrames(2);
    NoticeBanner& banner = Banner();
    Notices::Tell("Test", "NOTHING EXPORTED", "Pick a level first");
    h.RunSeconds(0.5);
    EXPECT_EQ(banner._badgeMark->text, "!");
    EXPECT_EQ(banner._badge->sprite, banner.warningBadge);
    Notices::TellDone("Test", "LEVEL EXPORTED", "Saved");
    h.RunSeconds(0.5);
    EXPECT_EQ(ShownText(h, "_noticeTitle"), "NOTHING EXPORTED") << "read for a moment first";
    h.RunSeconds(1.8);
    EXPECT_EQ(ShownText(h, "_noticeTitle"), "LEVEL EXPORTED");
    EXPECT_EQ(banner._badgeMark->text, "\u2714");
    EXPECT_EQ(banner._badge->sprite, banner.doneBadge);
    // Below the map's bar and its buttons.
    auto onScreen = [](GameObject& g) {
        for (Transform* t = &g.transform(); t; t = t->parent())
            if (auto* canvas = t->gameObject().GetComponent<Canvas>()) return canvas->ScreenRect(g);
        return Rect{};
    };
    const Rect card = onScreen(*h.Find("_noticePanel"));
    for (const char* button : {"_backButton", "_settingsButton"}) {
        GameObject* g = h.Find(button);
        ASSERT_NE(g, nullptr);
        const Rect b = onScreen(*g);
        EXPECT_GE(card.y, b.y + b.h) << button;
    }
}
}  // namespace
