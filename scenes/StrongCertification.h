#pragma once
// The strong player over a few seeds, a slice of frames at a time: the editor's certification and the daily
// level's, made on the spot.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "levels/CertifyJob.h"

class LevelRunner;

class StrongCertification final : public CertifyJob {
public:
    // `sliceFrames`: the game frames each Step plays at most. With a `budgetMs`, the player's plans go a
    // look-ahead at a time and a Step ends before a frame or look-ahead that could take it past that long (as
    // long as the longest of its kind so far): what it finds is what it finds unsliced.
    StrongCertification(std::string resources, std::string text, int seeds, int sliceFrames,
                        double budgetMs = 0);
    ~StrongCertification() override;

    bool Step() override;
    float Progress() const override;
    std::vector<StrongRun> Runs() const override { return runs_; }

private:
    std::string resources_, text_;
    int seeds_;
    int sliceFrames_;
    double budgetMs_;
    std::array<double, 3> longest_{};  // ms, by LevelRunner::NextStepKind
    int next_ = 1;
    std::unique_ptr<LevelRunner> runner_;
    std::vector<StrongRun> runs_;
};
