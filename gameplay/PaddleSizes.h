#pragma once
// The sizes the game controller gives the paddle; the paddle, above the controller, implements them.
class PaddleSizes {
public:
    virtual void PaddleRegular() = 0;
    virtual void PaddleLarge() = 0;
    virtual void PaddleExtraLarge() = 0;

protected:
    ~PaddleSizes() = default;
};
