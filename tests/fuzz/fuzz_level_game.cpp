// A level file booted in the real game scene, the way the executable boots it, with an in-memory store, and
// played for a bounded number of frames. The input is
//   level text [NUL touch program [NUL stored values]]
// The touch program is three bytes a step (what and how long, x, y); without a step the autoplayer plays. The
// stored values are "key=integer" lines put in the store before boot, the way a long-played (or tampered)
// save would hold them; without them the run is a `--level 1`.
//
// Whatever the input: no crash or undefined behaviour, no ball outside the play area, and no win of a level
// that has nothing to clear.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

#include "gameplay/GameManager.h"
#include "platform/audio/Mixer.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/input/InputEvents.h"
#include "platform/os/Debug.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/store/PlayerPrefs.h"
#include "scenes/AutoPlayer.h"
#include "scenes/GameApp.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {
constexpr int kFrames = 600;  // ten seconds of play: boot, launch, a good many contacts
constexpr int kWidth = 1080, kHeight = 1920;

// One finger driven by the program bytes. A step's first byte holds what the finger does (low two bits:
// press or drag to the step's point, lift, or keep on) and for how many frames before the next step (1..64).
class TouchProgram {
public:
    explicit TouchProgram(std::string_view bytes) : bytes_(bytes) {}
    void Fill(InputFrame& frame) {
        if (hold_ == 0 && pos_ + 3 <= bytes_.size()) {
            const auto op = static_cast<unsigned char>(bytes_[pos_]);
            const Vec2 to{static_cast<unsigned char>(bytes_[pos_ + 1]) / 255.f * kWidth,
                          static_cast<unsigned char>(bytes_[pos_ + 2]) / 255.f * kHeight};
            pos_ += 3;
            hold_ = 1 + (op >> 2);
            if ((op & 3) <= 1)
                finger_.Move(to);
            else if ((op & 3) == 2)
                finger_.Up();
        }
        finger_.Fill(frame);
        finger_.AfterFrame();
        if (hold_ > 0) --hold_;
    }

private:
    std::string_view bytes_;
    size_t pos_ = 0;
    int hold_ = 0;
    OneFinger finger_;
};

// "key=integer" lines; anything else is skipped, so every input still boots.
void StoreValues(std::string_view text, PlayerPrefs& prefs) {
    while (!text.empty()) {
        const size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        int value = 0;
        const std::string_view number = line.substr(eq + 1);
        auto [at, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
        if (ec == std::errc() && at == number.data() + number.size()) prefs.SetInt(line.substr(0, eq), value);
    }
}

void CheckBalls(Engine& engine, int frame) {
    Camera* camera = engine.activeScene().mainCamera();
    const float halfWidth = camera ? camera->VisibleWidth() / 2 : 3;
    for (GameObject* ball : engine.FindGameObjectsWithTag("Ball")) {
        Vec3 p = ball->transform().position();
        // The walls' inner faces are the screen edges and the top block's lower face is at 3.25; a ball may
        // only leave downwards, towards the floor sensor.
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || std::fabs(p.x) > halfWidth + 0.05f || p.y > 3.3f) {
            fuzz::Fail("ball outside the play area at (" + std::to_string(p.x) + ", " + std::to_string(p.y) +
                       ") in frame " + std::to_string(frame));
        }
    }
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t cut = input.find('\0');
    const std::string_view level = input.substr(0, cut);
    std::string_view program = cut != std::string_view::npos ? input.substr(cut + 1) : std::string_view();
    const size_t cut2 = program.find('\0');
    const bool stored = cut2 != std::string_view::npos;
    const std::string_view values = stored ? program.substr(cut2 + 1) : std::string_view();
    program = program.substr(0, cut2);
    const bool scripted = program.size() >= 3;

    fuzz::Scratch& scratch = fuzz::Scratch::Get();
    scratch.Fresh();
    std::filesystem::create_directories(scratch.Path() + "/levels");
    {
        std::ofstream out(scratch.Path() + "/levels/1.txt", std::ios::binary);
        out.write(level.data(), static_cast<std::streamsize>(level.size()));
        if (!out) fuzz::Fail("cannot write the level to " + scratch.Path());
    }

    NullRenderer renderer(kWidth, kHeight);
    RecordingMixer mixer;
    GameConfig config = GameConfig::Bare(scratch.Path());
    config.dataDir = "";
    config.seed = size;
    if (!stored) config.level = 1;  // else CurrentLevel comes from the stored values
    config.firstScene = "Game";
    GameApp app(config, renderer, mixer);
    StoreValues(values, app.prefs());
    app.Boot();
    AutoPlayer autoPlayer;
    TouchProgram touches(program);
    for (int frame = 0; frame < kFrames; ++frame) {
        InputFrame in;
        if (scripted)
            touches.Fill(in);
        else
            autoPlayer.Fill(app.engine(), in);
        app.Frame(1.f / 60, in, false);
        GameManager* gm = GameManager::Instance;
        if (!gm) continue;  // the scene left for the map (a button, or a level it would not play)
        // Whichever level the game chose to load, one without bricks to clear must not be won.
        if (gm->CurrentGameState == GameState::Won && gm->startBricks == 0)
            fuzz::Fail("a level with no bricks was won");
        if (gm->CurrentGameState == GameState::Playing) CheckBalls(app.engine(), frame);
    }
    return 0;
}
