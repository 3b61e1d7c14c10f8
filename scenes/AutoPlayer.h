#pragma once
// Players for demos, soaks, end-to-end tests and the certification of the levels. They speak only through
// touches, the same path as a real finger, and their finger moves only as a thumb drags (PlayerModel.h).
//
// The novice, typical and skilled players are models of people: they see the ball a reaction time late,
// misjudge where it will land, miss their aim and now and then respond late; they keep the paddle under the
// ball that comes down first, aim the rebound at a brick and go for falling bonuses when no ball is close.
//
// The strong player plans every paddle contact: when a ball comes down below the wall it copies the game's
// state (bricks, ball, paddle, the random generator) into a fresh game with an in-memory store, plays each
// of a few paddle offsets ahead until the ball comes back down, and takes the offset that breaks most. It
// sees perfectly, but its finger has the skilled player's limits. The game is deterministic and each player
// draws from a generator of its own, seeded with the run, so every player is deterministic for a seed.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/input/InputEvents.h"
#include "platform/os/Random.h"
#include "scenes/PlayerModel.h"

class Engine;
class GameObject;

class AutoPlayer {
public:
    enum class Style { Novice, Typical, Skilled, Strong };
    static constexpr Style kStyles[] = {Style::Novice, Style::Typical, Style::Skilled, Style::Strong};
    static const PlayerModel& Model(Style style);
    static const char* Name(Style style) { return Model(style).name; }
    // The style of a name ("novice", "typical", "skilled", "strong"); false for any other.
    static bool Named(std::string_view name, Style& style);

    explicit AutoPlayer(Style style = Style::Typical, uint64_t seed = 1);

    // Adds this frame's finger to `frame` (unless the frame already carries a touch from elsewhere).
    void Fill(Engine& engine, InputFrame& frame);

    Style style() const { return style_; }
    int Lookaheads() const { return lookaheads_; }  // games played ahead so far (strong)

    // The strong player's plan a look-ahead at a time, for a driver whose slices must stay short (the daily
    // level's certification). Called before each Fill: true when it took this call (it found that the next
    // Fill plans a contact, or played one of the plan's look-aheads), false once the frame may be played;
    // that Fill then takes the plan whole. What it plans is what Fill would plan at once.
    bool Prepare(Engine& engine);
    // What the next Prepare does while a plan is under way: make a look-ahead's game (1), or play some of its
    // frames (2); 0 when it plays no look-ahead.
    int PlanStep() const;

    struct Table;  // the paddle and the wall as a player reads them

private:
    float HumanTarget(Engine& engine, bool launching);
    void Respond(Engine& engine, const Table& t, float landing);
    void ChaseBonuses(Engine& engine, const Table& t, bool coming, float seconds, float landing);
    void Press(Engine& engine, float x, bool launch, float dt, InputFrame& frame);
    bool StrongTarget(Engine& engine, float& x);
    float Plan(Engine& engine, GameObject& ball);
    double Lookahead(Engine& engine, GameObject& ball, float offset);
    float Gauss();

    Style style_;
    Random random_;
    // The finger: on the glass or lifted (for `offFor_` more seconds) after the launch.
    Finger finger_;
    bool placed_ = false, down_ = false;
    float offFor_ = 0;
    float waited_ = 0, launchAfter_ = -1;  // the ball on the paddle: seconds so far, and before the lift
    double now_ = 0;
    // A person: what the eyes hold, and the response under way to the ball seen coming down.
    Sight sight_;
    const void* seenBall_ = nullptr;
    Vec2 seenVel_;
    double respondAt_ = 0;  // the response starts then; until then the last target holds
    float judge_ = 0, lean_ = 0;
    float target_ = 0;
    std::map<const void*, bool> noticed_;  // the falling bonuses seen, and whether each was noticed
    // Strong: the ball being brought down and where it should meet the paddle (ball x - paddle x).
    const GameObject* aimBall_ = nullptr;
    float aimOffset_ = 0;
    bool planning_ = true;  // off inside a look-ahead: it plays the offset it was given
    int lookaheads_ = 0;
    // Prepare's plan, under way or whole; and the copy of the player that finds where Fill will plan.
    struct Ahead;
    struct Planned;
    std::shared_ptr<Planned> planned_;
    bool capturing_ = false;
};

// One level played from its opening to its end by one player, with a limit counter that never runs out, so
// that a single run tells how it would end under any limit.
struct LevelRun {
    bool won = false;          // cleared within the time allowed
    int need = 0;              // the smallest limit under which this run is won (contacts less caught lives)
    int contacts = 0;          // paddle contacts
    float seconds = 0;         // game seconds in play until the end
    int score = 0;             // final score
    float longestDry = 0;      // longest stretch of play without a broken brick, seconds
    float lastTenth = 0;       // seconds from the moment 90 % of the bricks were gone to the win
    int bricks = 0, left = 0;  // bricks to clear at the opening, and left at the end
    int lookaheads = 0;
    bool missed = false;  // ended with the last ball lost (not won, not out of time)
};

struct LevelRunOptions {
    std::string resourcesDir;
    int level = 1;
    std::string levelText;  // played in place of the shipped level when given (the editor's level)
    uint64_t seed = 1;  // the game's and the player's generators follow from it, as in a game with this seed
    AutoPlayer::Style style = AutoPlayer::Style::Typical;
    float maxSeconds = 300;  // of play; a run still going then counts as lost
    // The strong player's plans a look-ahead a step (AutoPlayer::Prepare): the same run in shorter steps.
    bool planInSteps = false;
};

LevelRun PlayLevel(const LevelRunOptions& options);

// The seed that the certification's run number `seed` of `level` plays (tools/certify, docs/levels/runs.csv):
// the number stirred with the level, so that run 5 of two levels plays two unrelated games. With the bare
// number a run's first draws were the same on every level, and so was its luck, and a set of run numbers
// was no fair sample of play.
uint64_t CertificationSeed(int level, uint64_t seed);

// The same run in slices, for a game that plays it between its own frames (the editor's certification). The
// run's game keeps its own registrations (GameManager::Instance and the others) and puts them in place only
// while it steps, so the game around it never meets them.
class LevelRunner {
public:
    explicit LevelRunner(const LevelRunOptions& options);
    ~LevelRunner();
    LevelRunner(const LevelRunner&) = delete;
    LevelRunner& operator=(const LevelRunner&) = delete;

    // Plays up to `frames` more frames (with planInSteps, a look-ahead of the strong player's takes the place
    // of a frame); true once the run is over.
    bool Step(int frames);
    bool Done() const { return done_; }
    // With planInSteps, what the next step is: a frame (0), or a look-ahead's game made (1) or played a
    // little (2), which take far longer.
    int NextStepKind() const;
    // Bricks broken so far as a share of those at the opening: how far the run has come.
    float Progress() const;
    const LevelRun& Result() const { return run_; }

private:
    struct State;
    std::unique_ptr<State> state_;
    LevelRun run_;
    bool done_ = false;
};
