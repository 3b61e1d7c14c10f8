#pragma once
// What the game controller asks of the level in play. The level loader sits above the controller and
// answers through this, so the controller never names it; it registers itself where the controller finds it.
#include <string>

class LevelSource {
public:
    // The loader of the running game scene, or null when there is none.
    static LevelSource* Current;

    // Opens the level and builds its wall; IsReady() tells whether it could.
    virtual void GetLevel(int level) = 0;
    virtual bool IsReady() const = 0;
    virtual int Number() const = 0;
    // Why the level cannot be played; empty when it can.
    virtual const std::string& LoadProblem() const = 0;
    virtual int BricksToClear() const = 0;
    // The limit counter: the moves left, below 0 once they have run out.
    virtual int MovesLeft() const = 0;
    virtual void AddToLimit(int delta) = 0;
    virtual int GetStarsLevel() const = 0;
    // The limit a level file gives, 0 when it has none.
    virtual int GetDataLevel(int level) = 0;
    // A level played from the editor: it records no progress and spends no booster.
    virtual bool IsTrial() const = 0;
    // Where leaving the level goes: the map, or the editor for a trial.
    virtual std::string HomeScene() const = 0;

protected:
    ~LevelSource() = default;
};
