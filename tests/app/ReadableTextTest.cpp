// Every text a player meets, read off a screenshot of its screen: it stands out from what is behind it by a
// contrast of at least 4.5:1, and its letters are no smaller than the game screen's captions.
#include <gtest/gtest.h>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/StateDump.h"
#include "gameplay/GameManager.h"
#include "levels/LevelsManager.h"
#include "platform/audio/Mixer.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/headless/SoftwareRenderer.h"
#include "platform/os/Debug.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/Widgets.h"
#include "scenes/GameApp.h"
#include "screens/UiManager.h"
#include "tests/ScratchDir.h"
#include "tests/app/HeadlessGame.h"

using nlohmann::json;

namespace {

constexpr int kW = 540, kH = 960;

struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
    double Luminance(int x, int y) const {  // relative luminance of sRGB
        auto lin = [](unsigned char v) {
            double c = v / 255.0;
            return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        const unsigned char* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
        return 0.2126 * lin(p[0]) + 0.7152 * lin(p[1]) + 0.0722 * lin(p[2]);
    }
};

double Contrast(double a, double b) {
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// One screen: what the dump says is on it and what it looks like. A screen opened over another (a panel on
// its dimmed backdrop) is read where `reads` says; what lies dimmed behind it waits until it closes.
struct Shot {
    std::string screen;
    json dump;
    Picture picture;
    std::string reads;  // a part of the texts' paths; empty: every text
};

class Run : public HeadlessGame {
public:
    Run(const std::string& scene, int level = 1) : HeadlessGame(kW, kH, scene, level, /*art=*/true) {}
    Shot Take(const std::string& screen, const std::string& reads = "") {
        engine().Draw();
        const std::string path = dir_ / "shot.png";
        EXPECT_TRUE(renderer().SaveScreenshot(path)) << screen;
        Shot shot{screen, Dump(), {}, reads};
        int channels = 0;
        unsigned char* data = stbi_load(path.c_str(), &shot.picture.w, &shot.picture.h, &channels, 3);
        if (data) {
            shot.picture.rgb.assign(data, data + static_cast<size_t>(shot.picture.w) * shot.picture.h * 3);
            stbi_image_free(data);
        }
        EXPECT_EQ(shot.picture.w, kW) << screen << ": the screenshot did not load";
        return shot;
    }

private:
    ScratchDir dir_{"readable"};
};

// Every screen a player reads, in the order they meet them.
std::vector<Shot> Walk() {
    std::vector<Shot> shots;
    {
        Run title("Start");
        title.Seconds(2);
        shots.push_back(title.Take("title"));
    }
    {
        Run map("Map");
        map.Seconds(2);
        shots.push_back(map.Take("map"));
        struct Panel {
            const char *open, *close, *reads;
        };
        const Panel panels[] = {{"Level1", "closePlay", "/playPanel/"},
                                {"_settingsButton", "closeSettings", "/settings/"},
                                {"_buttonDailyBonus", "closeDailyBonus", "/_dailyBonus/"},
                                {"_shopButton", "closeShop", "/_shopPanel/"}};
        for (auto [open, close, reads] : panels) {
            EXPECT_TRUE(map.Tap(open)) << open;
            map.Seconds(0.6);
            shots.push_back(map.Take(std::string("map, ") + open, reads));
            EXPECT_TRUE(map.Tap(close)) << close;
        }
    }
    {
        Run game("Game");
        game.Seconds(2.5);
        shots.push_back(game.Take("level ready"));
        game.Key(Key::Space);
        game.Seconds(0.5);
        shots.push_back(game.Take("in play"));
        EXPECT_TRUE(game.Tap("_pauseButton"));
        game.Seconds(0.6);
        shots.push_back(game.Take("pause", "/_pauseCanvas/"));
        EXPECT_TRUE(game.Tap("_resumeButton"));
        game.Seconds(2);
        LevelsManager::Instance->LimitLevel = -1;
        game.Seconds(1.5);
        shots.push_back(game.Take("lose", "/_loseCanvas/"));
        static_cast<UiManager*>(GameManager::Instance->uiManager)->RewardCallback(true);
        game.Seconds(1);
        shots.push_back(game.Take("continue", "/_rewardCanvas/"));
    }
    for (int level : {1, 6}) {
        Run game("Game", level);
        game.Seconds(2.5);
        game.Key(Key::Space);
        game.Seconds(0.2);
        GameManager::Instance->bricksNumber = 0;
        game.Seconds(2.5);
        shots.push_back(level == 6 ? game.Take("rate prompt", "/_rateUsCanvas/")
                                   : game.Take("win", "/_winCanvas/"));
    }
    return shots;
}

struct Reading {
    double contrast;  // of the letters against what surrounds them
    double fontPx;
};

// The letters' own pixels are the ones that stand out most from the ring of pixels just outside their box;
// the ring is what the text is read against.
Reading Read(const Picture& p, const json& widget) {
    const json& r = widget["rect"];
    const int x0 = std::max(0, static_cast<int>(r[0].get<float>())),
              y0 = std::max(0, static_cast<int>(r[1].get<float>()));
    const int x1 = std::min(p.w, static_cast<int>(std::ceil(r[0].get<float>() + r[2].get<float>()))),
              y1 = std::min(p.h, static_cast<int>(std::ceil(r[1].get<float>() + r[3].get<float>())));
    constexpr int kRing = 4;
    std::vector<double> ring, inside;
    for (int y = std::max(0, y0 - kRing); y < std::min(p.h, y1 + kRing); ++y)
        for (int x = std::max(0, x0 - kRing); x < std::min(p.w, x1 + kRing); ++x)
            (x >= x0 && x < x1 && y >= y0 && y < y1 ? inside : ring).push_back(p.Luminance(x, y));
    if (ring.empty() || inside.empty()) return {0, widget["fontPx"].get<double>()};
    std::nth_element(ring.begin(), ring.begin() + ring.size() / 2, ring.end());
    const double behind = ring[ring.size() / 2];
    std::vector<double> ratios;
    for (double l : inside) ratios.push_back(Contrast(l, behind));
    // The strongest tenth: the cores of the strokes, past their anti-aliased edges.
    auto at = ratios.begin() + static_cast<long>(ratios.size() * 0.9);
    std::nth_element(ratios.begin(), at, ratios.end());
    return {*at, widget["fontPx"].get<double>()};
}

bool MustBeRead(const json& w) {
    return w["visible"].get<bool>() && w["graphic"] == "text" && !w["rect"].is_null() &&
           !w["text"].get<std::string>().empty() && w["rect"][2].get<float>() > 0 && !w["fontPx"].is_null();
}

class ReadableText : public testing::Test {
protected:
    void SetUp() override { Debug::SetQuiet(true); }
    void TearDown() override { Debug::SetQuiet(false); }
};

TEST_F(ReadableText, EveryTextStandsOutAndIsNoSmallerThanTheGameCaptions) {
    const std::vector<Shot> shots = Walk();
    // The smallest caption of the game screen's display is the floor for every text.
    double floor = 0;
    for (const Shot& s : shots)
        if (s.screen == "in play")
            for (const json& w : s.dump["widgets"])
                if (MustBeRead(w) && w["path"].get<std::string>().find("Caption") != std::string::npos &&
                    (floor == 0 || w["fontPx"].get<double>() < floor))
                    floor = w["fontPx"].get<double>();
    ASSERT_GT(floor, 0) << "the game screen shows its captions";
    int texts = 0;
    double lowest = 100;
    for (const Shot& s : shots) {
        for (const json& w : s.dump["widgets"]) {
            if (!MustBeRead(w) || w["path"].get<std::string>().find(s.reads) == std::string::npos) continue;
            ++texts;
            const Reading r = Read(s.picture, w);
            const std::string what =
                s.screen + ": " + w["path"].get<std::string>() + " \"" + w["text"].get<std::string>() + "\"";
            lowest = std::min(lowest, r.contrast);
            EXPECT_GE(r.contrast, 4.5) << what;
            EXPECT_GE(r.fontPx, floor - 0.01) << what << " is smaller than the captions";
        }
    }
    EXPECT_GT(texts, 50) << "the walk reads the screens' texts";
    std::printf("%d texts on %zu screens; lowest contrast %.2f:1; caption floor %.1f px\n", texts,
                shots.size(), lowest, floor);
}

}  // namespace
