#pragma once
// Where a bonus the paddle caught goes to be counted and shown; the game screen implements it.
class GameObject;

class BonusCollector {
public:
    virtual void CollectBonus(GameObject& bonus) = 0;

protected:
    ~BonusCollector() = default;
};
