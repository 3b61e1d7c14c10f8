#include "scenes/StrongCertification.h"

#include <algorithm>
#include <chrono>

#include "platform/os/Debug.h"
#include "scenes/AutoPlayer.h"

StrongCertification::StrongCertification(std::string resources, std::string text, int seeds, int sliceFrames,
                                         double budgetMs)
    : resources_(std::move(resources)),
      text_(std::move(text)),
      seeds_(seeds),
      sliceFrames_(sliceFrames),
      budgetMs_(budgetMs) {}

StrongCertification::~StrongCertification() = default;

bool StrongCertification::Step() {
    if (next_ > seeds_) return true;
    if (!runner_) {
        LevelRunOptions o;
        o.resourcesDir = resources_;
        o.levelText = text_;
        o.seed = static_cast<uint64_t>(next_);
        o.style = AutoPlayer::Style::Strong;
        o.maxSeconds = 300;
        // Sliced to a budget, each step plays one frame or one look-ahead of the player's plans.
        o.planInSteps = budgetMs_ > 0;
        const bool quiet = Debug::SetMuted(true);
        runner_ = std::make_unique<LevelRunner>(o);
        Debug::SetMuted(quiet);
        // Making the game is a slice of its own.
        if (budgetMs_ > 0) return false;
    }
    // Its game talks to the log as any game does: a certification is no news there.
    const bool quiet = Debug::SetMuted(true);
    bool done = false;
    if (budgetMs_ <= 0) {
        done = runner_->Step(sliceFrames_);
    } else {
        // The game's frames are fixed steps, so how many go in a slice changes when, never what, it finds. A
        // slice ends before a step that could take it past the budget, going by the longest recent step of
        // its kind (a frame, a look-ahead's game made, a few frames of it played). Its first step always
        // runs, so a device too slow for the budget still gets on.
        using Clock = std::chrono::steady_clock;
        const auto ms = [](Clock::duration d) {
            return std::chrono::duration<double, std::milli>(d).count();
        };
        const auto start = Clock::now();
        for (int frame = 0; frame < sliceFrames_ && !done; ++frame) {
            double& longest = longest_[static_cast<size_t>(runner_->NextStepKind())];
            // A kind not timed yet waits for a slice of its own.
            if (frame > 0 && (longest == 0 || ms(Clock::now() - start) + longest > budgetMs_)) break;
            const auto before = Clock::now();
            done = runner_->Step(1);
            // The longest fades, so a step the system held up (another program, a collection) is not taken
            // for what every later step of its kind costs.
            longest = std::max(ms(Clock::now() - before), longest * 0.9);
        }
    }
    Debug::SetMuted(quiet);
    if (done) {
        const LevelRun& r = runner_->Result();
        runs_.push_back({r.won, r.need, r.score});
        runner_.reset();
        ++next_;
    }
    return next_ > seeds_;
}

float StrongCertification::Progress() const {
    const float current = runner_ ? runner_->Progress() : 0;
    return std::min(1.f, (static_cast<float>(runs_.size()) + current) / static_cast<float>(seeds_));
}
