#pragma once
// The strong player over a few seeds, a slice of frames at a time: the editor's certification and the daily
// level's, made on the spot.
#include <memory>
#include <string>
#include <vector>

#include "levels/CertifyJob.h"

class LevelRunner;

class StrongCertification final : public CertifyJob {
public:
    // `sliceFrames`: the game frames each Step plays at most; with a `budgetMs`, a Step ends as soon as its
    // frames took that long (a frame in which the player plans a contact takes the longest).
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
    int next_ = 1;
    std::unique_ptr<LevelRunner> runner_;
    std::vector<StrongRun> runs_;
};
