#pragma once
// Reads one level file, keeps its header values for the game, and builds the 14 x 10 wall of bricks to the
// width of the screen with a staggered scale-in. Lives in the game scene.
#include <array>
#include <optional>
#include <string>

#include "gameplay/LevelSource.h"
#include "levels/LevelFile.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

class GameObject;

class LevelsManager : public Cloneable<LevelsManager, Behaviour>, public LevelSource {
public:
    static LevelsManager* Instance;

    int TargetStar1 = 0, TargetStar2 = 0, TargetStar3 = 0;
    int LimitLevel = 0;  // the limit counter during play
    int LevelNumber = 0;
    GameObject* brick = nullptr;        // editor setting: the brick template
    GameObject* parentBrick = nullptr;  // editor setting: container of every brick
    float startY = 0, startX = 0;
    std::optional<std::string> itemsDB;  // the level text read last
    int SumBricks = 0;
    bool isReady = false;
    bool doAnimationCreateBrick = true;  // editor setting
    std::array<std::array<int, COL>, ROW> matrix{};
    float DistanceBrickSpace = 0.004f;  // editor setting, 0 .. 0.008: gap as a fraction of the visible width

    bool IsReady() const override { return isReady; }
    int Number() const override { return LevelNumber; }
    int BricksToClear() const override { return SumBricks; }
    int MovesLeft() const override { return LimitLevel; }
    bool IsTrial() const override { return trial_; }
    std::string HomeScene() const override;

    void Awake() override;
    void OnDestroy() override;
    // Tells the trial under way how its try ended. After every Update, so that it is told (and the daily
    // level's records saved) in the frame that ended it, whose end the front end holds the store's commit
    // for until the run's recording is on disk.
    void LateUpdate() override;

    // Builds the wall only for a level that LoadLevel could read; otherwise isReady stays false.
    void GetLevel(int level) override;
    void LoadLevel(int level);
    // Why the level loaded last cannot be played ("levels/7.txt is empty"); empty when it can. A level
    // without a readable grid leaves the limit, the star targets, the grid and the store as they were.
    const std::string& LoadProblem() const override { return loadProblem_; }
    // Moves the limit counter, stopping at the ends of its range: a level file may give any 32-bit limit.
    void AddToLimit(int delta) override;
    void CreateLevel();
    void SetBlockMaterial(GameObject& block, int code);
    int GetStarsLevel() const override;
    int GetDataLevel(int level) override;
    void ZeroMat();
    // The grid cell a built brick stands in, from its place in the brick container.
    bool CellOf(const GameObject& brick, int& row, int& col) const;

private:
    std::string ReadProblem(const std::optional<std::string>& text, const LevelFile* file) const;
    bool inert_ = false;
    bool trial_ = false;
    bool trialNoted_ = false;
    int movesUsed_ = 0;
    std::string loadProblem_;
    Vec3 containerAtBuild_;  // where parentBrick stood while the bricks were attached to it
};
