#include "levels/LevelsManager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "gameplay/Block_Script.h"
#include "gameplay/GameManager.h"
#include "gameplay/PlayField.h"
#include "keys/Keys.h"
#include "levels/TrialLevel.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/os/Debug.h"
#include "platform/render/Camera.h"
#include "platform/resources/Resources.h"
#include "platform/tween/Tweens.h"
#include "progress/DailyRecords.h"
#include "services/ProcessSlots.h"

LevelsManager* LevelsManager::Instance = nullptr;
namespace {
[[maybe_unused]] const bool kListed = ProcessSlots::List(&LevelsManager::Instance);
}  // namespace

void LevelsManager::Awake() {
    if (Instance && Instance != this) {
        inert_ = true;
        return;
    }
    Instance = this;
    LevelSource::Current = this;
    ZeroMat();
    isReady = false;
}

void LevelsManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
    if (LevelSource::Current == this) LevelSource::Current = nullptr;
}

void LevelsManager::ZeroMat() {
    for (auto& row : matrix) row.fill(0);
}

void LevelsManager::GetLevel(int level) {
    LoadLevel(level);
    if (!loadProblem_.empty()) return;
    CreateLevel();
    isReady = true;
}

std::string LevelsManager::ReadProblem(const std::optional<std::string>& text, const LevelFile* file) const {
    // The file as the player's install names it, without the folder it was found in.
    std::string name =
        trial_ ? std::string("the level under test") : "levels/" + std::to_string(LevelNumber) + ".txt";
    if (!text) return name + " is missing or cannot be read";
    const LevelFault fault = FindLevelFault(*text, *file);
    return fault == LevelFault::none ? std::string() : name + " " + LevelFaultWords(fault);
}

void LevelsManager::LoadLevel(int level) {
    if (level == 0) level = 1;
    std::string path = "Levels/" + std::to_string(level);
    TrialLevel* trial = TrialLevel::Playing(engine());
    trial_ = trial != nullptr;
    if (trial) {
        // An own level has no number of its own and no place on the map.
        level = 0;
        path = "the level under test";
        itemsDB = trial->text;
    } else {
        itemsDB = engine().resources().LoadText(path);
    }
    std::optional<LevelFile> file;
    if (itemsDB) file = ParseLevelFile(*itemsDB, path);
    LevelNumber = level;
    loadProblem_ = ReadProblem(itemsDB, file ? &*file : nullptr);
    if (!loadProblem_.empty()) {
        Debug::Log("LevelsManager: level " + std::to_string(level) + " cannot be played: " + loadProblem_);
        return;
    }
    if (file->limit) LimitLevel = *file->limit;
    if (file->star1) TargetStar1 = *file->star1;
    if (file->star2) TargetStar2 = *file->star2;
    if (file->star3) TargetStar3 = *file->star3;
    for (int r = 0; r < file->rows && r < ROW; ++r) matrix[r] = file->matrix[r];
    if (trial_) return;
    int stored = Keys::Get(prefs(), Keys::LimitKey(LevelNumber));
    if (LimitLevel >= 1 && LimitLevel != stored) Keys::Set(prefs(), Keys::LimitKey(LevelNumber), LimitLevel);
}

std::string LevelsManager::HomeScene() const {
    if (!trial_) return "Map";
    TrialLevel* trial = TrialLevel::Find(engine());
    return trial ? trial->homeScene : "Map";
}

void LevelsManager::LateUpdate() {
    if (!trial_ || trialNoted_ || !GameManager::Instance) return;
    const GameState state = GameManager::Instance->CurrentGameState;
    if (state != GameState::Won && state != GameState::Lose) return;
    if (TrialLevel* trial = TrialLevel::Find(engine())) {
        trial->ended = GameStateName(state);
        trial->stars = state == GameState::Won ? GetStarsLevel() : 0;
        trial->score = GameManager::Instance->Score;
        trial->moves = movesUsed_;
        // Each try of the day's level counts, not only the last before the map.
        if (trial->dailyDay >= 0) RecordDaily(prefs(), trial->dailyDay, trial->stars, trial->score);
    }
    trialNoted_ = true;
}

void LevelsManager::AddToLimit(int delta) {
    if (delta < 0) movesUsed_ -= delta;  // a contact
    const long long sum = static_cast<long long>(LimitLevel) + delta;
    LimitLevel = static_cast<int>(
        std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void LevelsManager::CreateLevel() {
    SumBricks = 0;
    Camera* camera = scene().mainCamera();
    double ortho = camera ? camera->orthographicSize : 5.0;
    double W = ortho * 2.0 * engine().ScreenWidth() / engine().ScreenHeight();
    startY = static_cast<float>(ortho * 2.0 * PlayField::kGridTop * 0.5);
    startX = static_cast<float>(-W / 2.0);
    float w = static_cast<float>(W * (0.1 - DistanceBrickSpace));
    float h = w / 2.f;
    float g = static_cast<float>(W * DistanceBrickSpace);
    if (!brick) {
        Debug::Log("LevelsManager: no brick template; the wall is not built");
        return;
    }
    brick->transform().localScale = {w, h, 0};
    if (parentBrick) containerAtBuild_ = parentBrick->transform().position();
    float y = -h / 2.f;
    float delay = 0.5f;
    for (int r = 0; r < ROW; ++r) {
        y += h + g;
        float x = -w / 2.f - g / 2.f;
        for (int c = 0; c < COL; ++c) {
            x += w + g;
            int code = matrix[r][c];
            if (CellCountsTowardSum(code)) ++SumBricks;
            if (!CellPlacesBrick(code)) continue;
            GameObject& copy = scene().Instantiate(*brick, {startX + x, startY - y, 0});
            SetBlockMaterial(copy, code);
            if (parentBrick) copy.transform().SetParent(&parentBrick->transform(), true);
            copy.tag = "Brick";
            if (doAnimationCreateBrick) {
                Vec3 full = copy.transform().localScale;
                tweens().Scale(copy, {0, 0, 0}, 0);
                tweens().Scale(copy, full, 0.5f).Delay(delay);
                delay += 0.006f;
            }
        }
    }
    if (parentBrick) {
        Vec3 p = parentBrick->transform().localPosition;
        parentBrick->transform().localPosition = {p.x, static_cast<float>((5.46 - W) * 0.1 + 0.5), p.z};
    }
    std::string cells;
    for (int r = 0; r < ROW; ++r) {
        cells.clear();
        for (int c = 0; c < COL; ++c) cells += std::to_string(matrix[r][c]) + (c + 1 < COL ? " " : "");
        Debug::Log(cells);
    }
}

void LevelsManager::SetBlockMaterial(GameObject& block, int code) {
    std::optional<TypeBrick> kind = CellKind(code);
    if (!kind) return;
    if (auto* script = block.GetComponent<Block_Script>()) script->CurrentType = *kind;
}

int LevelsManager::GetStarsLevel() const {
    int score = GameManager::Instance ? GameManager::Instance->Score : 0;
    return StarsForScore(score, TargetStar1, TargetStar2, TargetStar3);
}

int LevelsManager::GetDataLevel(int level) {
    std::string path = "Levels/" + std::to_string(level);
    itemsDB = engine().resources().LoadText(path);
    if (!itemsDB) return 0;
    std::vector<std::string_view> lines = SplitLevelLines(*itemsDB);
    if (!lines.empty()) Debug::Log(std::string(lines[0]));
    return lines.size() > 1 ? ParseLevelNumber(lines[1]) : 0;
}

bool LevelsManager::CellOf(const GameObject& b, int& row, int& col) const {
    if (!brick || !isReady) return false;
    Vec3 size = brick->transform().localScale;
    float w = size.x, h = size.y;
    float g = -2.f * startX * DistanceBrickSpace;  // W x the gap fraction
    // A brick's place relative to the container, plus where the container stood while it was attached, is
    // where it was built, whatever the container did afterwards.
    Vec3 p = b.transform().position();
    if (parentBrick && b.transform().parent() == &parentBrick->transform())
        p = b.transform().localPosition + containerAtBuild_;
    float c = (p.x - startX) / (w + g) - 0.5f;
    float r = (startY - p.y - 0.5f * h - g) / (h + g);
    col = static_cast<int>(std::lround(c));
    row = static_cast<int>(std::lround(r));
    return row >= 0 && row < ROW && col >= 0 && col < COL;
}
