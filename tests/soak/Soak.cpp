// The soak: the autoplayer plays level after level with random seeds, and every run must end in Won or Lose
// within a bounded game time. After every frame each ball is checked against the play area, the walls and
// the solid bricks: a ball may leave only downwards, towards the floor sensor, and may never sit inside a
// wall or a solid brick deeper than the solver's slack. A ball inside a brick that was a trigger when it went
// in (fire mode, an opened block) is on its way through and is left alone until it is out; one the paddle
// pinches into a side wall is counted apart, as long as the wall pushes it back out.
//   soak [--levels FIRST-LAST] [--runs N] [--seed S] [--max-seconds T] [--case LEVEL:SEED] [--trace T]
//        [--replays DIR]
// --replays keeps the recording of each run that faulted in DIR (rebound --replay FILE plays it).
// --case plays that one run (as a FAULT line names it); --trace prints every ball, the paddle and the bricks
// a ball touches in each frame from game second T on. Exit status 0 when every run was sound, 1 with a
// line per fault otherwise, 2 on a bad option.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/Replay.h"
#include "app/ReplayRunner.h"
#include "gameplay/GameManager.h"
#include "levels/LevelsManager.h"
#include "platform/audio/Mixer.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/os/Debug.h"
#include "platform/os/Random.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/resources/Files.h"
#include "scenes/AutoPlayer.h"
#include "scenes/GameApp.h"

namespace {
// How far a ball may sink into a wall or a solid brick: contacts settle a few millimetres deep, and a
// fast ball may reach a little further in the step it arrives. A ball pushed into a face goes deeper.
constexpr float kMaxDepth = 0.02f;
constexpr float kTouch = 0.005f;  // the solver's slop: this deep is still touching

struct Options {
    int first = 1, last = 0;  // 0: the last level file
    int runs = 20;
    uint64_t seed = 1;
    float maxSeconds = 1500;
    int caseLevel = 0;  // with caseSeed: play this one run
    uint64_t caseSeed = 0;
    float traceFrom = -1;  // < 0: no trace
    std::string replays;   // where a faulted run's recording goes; "" keeps none
};

struct Outcome {
    bool ended = false;
    bool won = false;
    float seconds = 0;
    int pinched = 0;
    std::string fault;
    Recording recording;
};

struct Box {
    GameObject* object;
    const BoxCollider2D* collider;
    Vec2 centre, half;
    float degrees;
};

Box BoxOf(GameObject& g, const BoxCollider2D& c) {
    const Transform& t = g.transform();
    Vec3 s = t.lossyScale();
    Vec2 half = {std::fabs(c.size.x * s.x) / 2, std::fabs(c.size.y * s.y) / 2};
    Vec2 at = t.position().xy() + Vec2{c.offset.x * s.x, c.offset.y * s.y};
    return {&g, &c, at, half, t.rotation()};
}

// How deep a circle reaches into a box: positive when they overlap (the circle's radius plus the centre's
// depth when the centre is inside), negative when apart.
float Depth(const Box& b, Vec2 centre, float radius) {
    float a = -b.degrees * 3.14159265f / 180;
    Vec2 d = centre - b.centre;
    Vec2 p = {d.x * std::cos(a) - d.y * std::sin(a), d.x * std::sin(a) + d.y * std::cos(a)};
    if (std::fabs(p.x) <= b.half.x && std::fabs(p.y) <= b.half.y)
        return radius + std::min(b.half.x - std::fabs(p.x), b.half.y - std::fabs(p.y));
    Vec2 q = {Clamp(p.x, -b.half.x, b.half.x), Clamp(p.y, -b.half.y, b.half.y)};
    return radius - (p - q).Length();
}

// Checks every ball after each frame; remembers which balls are passing through which bricks, which are
// being pushed out of a wall after a pinch, and where the bricks and the paddle stood.
class Watch {
public:
    int pinches = 0;  // times a ball was crushed by the paddle against a side wall

    std::string Check(Engine& engine, float seconds) {
        Scene& scene = engine.activeScene();
        std::vector<Box> walls, bricks;
        for (const char* name : {"_leftSide", "_rightSide", "_topBlock"})
            if (GameObject* g = scene.Find(name))
                if (auto* c = g->GetComponent<BoxCollider2D>()) walls.push_back(BoxOf(*g, *c));
        for (GameObject* g : scene.FindGameObjectsWithTag("Brick"))
            if (auto* c = g->GetComponent<BoxCollider2D>(); c && c->enabled) bricks.push_back(BoxOf(*g, *c));
        Camera* camera = scene.mainCamera();
        float halfWidth = camera ? camera->VisibleWidth() / 2 : 3;
        float top = camera ? camera->orthographicSize : 5;
        for (const Box& w : walls)
            if (w.object->name == "_topBlock") top = w.centre.y - w.half.y;
        std::optional<Box> paddle;
        if (GameObject* g = scene.Find("paddle"))
            if (auto* c = g->GetComponent<BoxCollider2D>()) paddle = BoxOf(*g, *c);

        std::map<GameObject*, bool> wasTrigger;
        wasTrigger.swap(trigger_);
        std::set<std::pair<GameObject*, GameObject*>> passing;
        std::map<GameObject*, Pinch> pinched;
        for (GameObject* ball : scene.FindGameObjectsWithTag("Ball")) {
            Vec2 p = ball->transform().position().xy();
            auto* circle = ball->GetComponent<CircleCollider2D>();
            Vec3 s = ball->transform().lossyScale();
            float r = circle ? circle->radius * std::max(std::fabs(s.x), std::fabs(s.y)) : 0;
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || std::fabs(p.x) > halfWidth + 0.05f ||
                p.y > top + 0.05f)
                return Say("ball outside the play area", p, seconds);
            if (!circle || circle->isTrigger()) continue;
            for (const Box& w : walls) {
                float depth = Depth(w, p, r);
                if (w.collider->isTrigger() || depth <= kMaxDepth) continue;
                // The paddle's clamp stops its end on a side wall's face, and the paddle jumps a step each
                // frame: one that lands on a ball beside its end pushes it into the wall. That is the
                // paddle's doing, counted, not a fault, as long as the wall then pushes the ball back out.
                bool side = w.object->name != "_topBlock";
                auto was = pinch_.find(ball);
                bool byPaddle = (paddle && Depth(*paddle, p, r) > -kMaxDepth) ||
                                (paddle_ && Depth(*paddle_, p, r) > -kMaxDepth);
                if (side && was == pinch_.end() && byPaddle) {
                    ++pinches;
                    pinched[ball] = {depth, 0};
                    continue;
                }
                if (side && was != pinch_.end() && (byPaddle || depth < was->second.depth) &&
                    was->second.frames < 60) {
                    pinched[ball] = {depth, was->second.frames + 1};
                    continue;
                }
                return Say("ball inside " + w.object->name, p, seconds, depth);
            }
            for (const Box& b : bricks) {
                // The physics met the brick as it was after the last frame: a brick growing back from its
                // squash may reach into a ball by this frame's growth, and push it off in the next step.
                float depth = Depth(b, p, r);
                if (auto last = box_.find(b.object); last != box_.end())
                    depth = std::min(depth, Depth(last->second, p, r));
                if (depth <= 0) continue;
                auto pair = std::make_pair(ball, b.object);
                // It went in while the brick let balls through (perhaps earlier in this frame) and is still
                // more than touching it: once out, or only touching the face, it is stopped by it.
                bool opened = b.collider->isTrigger() || wasTrigger[b.object];
                bool through = (passing_.count(pair) || opened) && depth > kTouch;
                if (through) {
                    passing.insert(pair);
                    continue;
                }
                if (depth > kMaxDepth) return Say("ball inside a solid brick", p, seconds, depth);
            }
        }
        box_.clear();
        for (const Box& b : bricks) {
            trigger_[b.object] = b.collider->isTrigger();
            box_.emplace(b.object, b);
        }
        passing_.swap(passing);
        pinch_.swap(pinched);
        paddle_ = paddle;
        return "";
    }

private:
    static std::string Say(const std::string& what, Vec2 p, float seconds, float depth = 0) {
        char buf[160];
        if (depth > 0)
            std::snprintf(buf, sizeof buf, "%s at (%.3f, %.3f), %.3f deep, after %.2f s", what.c_str(), p.x,
                          p.y, depth, seconds);
        else
            std::snprintf(buf, sizeof buf, "%s at (%.3f, %.3f) after %.2f s", what.c_str(), p.x, p.y,
                          seconds);
        return buf;
    }
    std::map<GameObject*, bool> trigger_;  // each brick's trigger flag at the last check
    std::map<GameObject*, Box> box_;       // and its box
    std::set<std::pair<GameObject*, GameObject*>> passing_;
    struct Pinch {
        float depth;
        int frames;
    };
    std::map<GameObject*, Pinch> pinch_;  // balls pinched into a side wall, on their way out
    std::optional<Box> paddle_;           // the paddle's box at the last check, where the physics met it
};

void Trace(Engine& engine, float seconds) {
    Scene& scene = engine.activeScene();
    std::printf("%8.3f", seconds);
    if (GameObject* paddle = scene.Find("paddle")) {
        Vec3 p = paddle->transform().position();
        std::printf(" paddle (%.3f, %.3f)", p.x, p.y);
    }
    for (GameObject* ball : scene.FindGameObjectsWithTag("Ball")) {
        Vec2 p = ball->transform().position().xy();
        Vec2 v = ball->GetComponent<Rigidbody2D>() ? ball->GetComponent<Rigidbody2D>()->velocity() : Vec2{};
        std::printf(" | ball (%.3f, %.3f) v (%.2f, %.2f)", p.x, p.y, v.x, v.y);
        for (GameObject* g : scene.FindGameObjectsWithTag("Brick"))
            if (auto* c = g->GetComponent<BoxCollider2D>()) {
                Box b = BoxOf(*g, *c);
                float depth = Depth(b, p, 0.12f);
                if (depth > -0.01f)
                    std::printf(" brick (%.3f, %.3f) half (%.3f, %.3f)%s depth %.3f", b.centre.x, b.centre.y,
                                b.half.x, b.half.y, c->isTrigger() ? " trigger" : "", depth);
            }
    }
    std::printf("\n");
}

Outcome PlayOnce(int level, uint64_t seed, float maxSeconds, float traceFrom) {
    NullRenderer renderer;
    RecordingMixer mixer;
    GameConfig config = GameConfig::Bare(REBOUND_DATA_DIR);
    config.seed = seed;
    config.level = level;
    GameApp app(config, renderer, mixer);
    std::vector<PlayerPrefs::Entry> before = app.prefs().All();
    app.Boot();
    AutoPlayer player;
    Watch watch;
    Outcome out;
    Recorder recorder;
    BeginRecording(recorder, app, config, before, renderer.Width(), renderer.Height());
    // Whatever way the run ends, its recording goes with the outcome.
    struct Keep {
        Recorder& recorder;
        GameApp& app;
        Outcome& out;
        ~Keep() {
            recorder.Cut(app);
            out.recording = recorder.Result();
        }
    } keep{recorder, app, out};
    const int maxFrames = static_cast<int>(maxSeconds * 60);
    for (int frame = 0; frame < maxFrames; ++frame) {
        InputFrame input;
        player.Fill(app.engine(), input);
        app.Frame(1.f / 60, recorder.Take(1.f / 60, input, renderer.Width(), renderer.Height()), false);
        recorder.AfterFrame(app);
        GameManager* gm = GameManager::Instance;
        if (!gm) {
            out.fault = "no game controller";
            return out;
        }
        out.seconds = static_cast<float>(app.engine().time().time);
        if (gm->CurrentGameState == GameState::Won || gm->CurrentGameState == GameState::Lose) {
            out.ended = true;
            out.won = gm->CurrentGameState == GameState::Won;
            return out;
        }
        if (traceFrom >= 0 && out.seconds >= traceFrom) Trace(app.engine(), out.seconds);
        out.fault = watch.Check(app.engine(), out.seconds);
        out.pinched = watch.pinches;
        if (!out.fault.empty()) return out;
    }
    out.fault = "still " + std::string(GameStateName(GameManager::Instance->CurrentGameState)) + " after " +
                std::to_string(static_cast<int>(maxSeconds)) + " s";
    return out;
}

bool ParseRange(const char* text, int& first, int& last) {
    return std::sscanf(text, "%d-%d", &first, &last) == 2;
}
bool ParseCase(const char* text, int& level, uint64_t& seed) {
    unsigned long long s = 0;
    char end = 0;
    if (std::sscanf(text, "%d:%llu%c", &level, &s, &end) != 2 || level < 1) return false;
    seed = s;
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; i += 2) {
        std::string a = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        bool ok = value != nullptr;
        if (ok && a == "--levels")
            ok = ParseRange(value, o.first, o.last);
        else if (ok && a == "--runs")
            o.runs = std::atoi(value);
        else if (ok && a == "--seed")
            o.seed = std::strtoull(value, nullptr, 10);
        else if (ok && a == "--max-seconds")
            o.maxSeconds = static_cast<float>(std::atof(value));
        else if (ok && a == "--trace")
            o.traceFrom = static_cast<float>(std::atof(value));
        else if (ok && a == "--replays")
            o.replays = value;
        else if (ok && a == "--case")
            ok = ParseCase(value, o.caseLevel, o.caseSeed);
        else
            ok = false;
        if (!ok) {
            std::fprintf(stderr, "soak: bad option %s%s%s\n", argv[i], value ? " " : "", value ? value : "");
            return 2;
        }
    }
    Debug::SetSink([](std::string_view) {});  // the game's own diagnostics are not the soak's business
    if (o.last <= 0) o.last = Resources(REBOUND_DATA_DIR).Count("Levels");
    if (o.caseLevel > 0) o.runs = 1;
    Random pick(o.seed);
    int faults = 0, won = 0, lost = 0, pinched = 0;
    double gameSeconds = 0;
    for (int run = 0; run < o.runs; ++run) {
        int level = pick.Range(o.first, o.last + 1);
        uint64_t seed = pick.NextU64() % 1000000;
        if (o.caseLevel > 0) level = o.caseLevel, seed = o.caseSeed;
        Outcome r = PlayOnce(level, seed, o.maxSeconds, o.traceFrom);
        gameSeconds += r.seconds;
        pinched += r.pinched;
        if (!r.fault.empty()) {
            ++faults;
            std::string kept;
            if (!o.replays.empty()) {
                const std::string path =
                    o.replays + "/fault-" + std::to_string(level) + "-" + std::to_string(seed) + ".replay";
                std::string error;
                std::filesystem::create_directories(o.replays);
                kept = Files::WriteReplacing(path, EncodeRecording(r.recording), error)
                           ? ", rebound --headless --replay " + path
                           : ", replay not kept: " + error;
            }
            std::printf("FAULT level %d seed %llu: %s (soak --case %d:%llu%s)\n", level,
                        static_cast<unsigned long long>(seed), r.fault.c_str(), level,
                        static_cast<unsigned long long>(seed), kept.c_str());
        } else if (r.won) {
            ++won;
        } else {
            ++lost;
        }
    }
    std::printf(
        "soak: %d runs, %d won, %d lost, %d faults, %.0f game seconds, %d balls pinched by the paddle\n",
        o.runs, won, lost, faults, gameSeconds, pinched);
    std::printf("%d passed, %d failed\n", o.runs - faults, faults);
    return faults == 0 ? 0 : 1;
}
