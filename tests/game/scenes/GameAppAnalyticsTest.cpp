// Where the composition root sends analytics: a file in the data folder on a disk, the log alone where the
// data folder is copied whole at every save (the browser's).
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/audio/Mixer.h"
#include "platform/os/Debug.h"
#include "platform/render/Renderer.h"
#include "scenes/GameApp.h"
#include "tests/ScratchDir.h"

namespace {

TEST(GameAppAnalytics, EventsReachAFileOnlyWhenTheConfigurationAsks) {
    for (bool toFile : {true, false}) {
        ScratchDir dir("analytics");
        ASSERT_FALSE(dir.Path().empty());
        Debug::SetQuiet(true);
        {
            GameConfig config;
            config.dataDir = dir.Path();
            config.resourcesDir = REBOUND_DATA_DIR;
            config.assets.drawArt = false;
            config.assets.synthesizeSound = false;
            config.analyticsFile = toFile;
            NullRenderer renderer(540, 960);
            RecordingMixer mixer;
            GameApp app(config, renderer, mixer);
            app.analytics().Send("rate_us", {{"Level", 6}});
            ASSERT_EQ(app.analytics().Sent().size(), 1u) << "the event is sent either way";
        }
        Debug::SetQuiet(false);
        EXPECT_EQ(std::filesystem::exists(dir.Path() + "/analytics.jsonl"), toFile)
            << "to a file: " << toFile;
    }
}

}  // namespace
