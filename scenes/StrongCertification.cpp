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
        runner_ = std::make_unique<LevelRunner>(o);
    }
    // Its game talks to the log as any game does: a certification is no news there.
    const bool quiet = Debug::SetMuted(true);
    bool done = false;
    if (budgetMs_ <= 0) {
        done = runner_->Step(sliceFrames_);
    } else {
        // The game's frames are fixed steps, so how many go in a slice changes when, never what, it finds.
        const auto start = std::chrono::steady_clock::now();
        for (int frame = 0; frame < sliceFrames_ && !done; ++frame) {
            done = runner_->Step(1);
            if (std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() >=
                budgetMs_)
                break;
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
