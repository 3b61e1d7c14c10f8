#pragma once
// What stops play besides the pause button, and how play comes back. Losing focus or being sent to the
// background while the ball is in play pauses exactly as the pause button does, so the player comes back to
// the pause screen. The back key pauses in play, resumes on the pause screen, and on a result screen leaves
// it the way its own buttons would. Resuming counts 3, 2, 1 on screen before the ball moves again; until
// then the game stays paused.
#include "platform/core/Behaviour.h"

class Text;
class UiManager;

class PlayInterruptions : public Cloneable<PlayInterruptions, Behaviour> {
public:
    UiManager* hud = nullptr;    // editor settings
    Text* _countdown = nullptr;  // the big number, hidden between counts
    float stepSeconds = 0.7f;    // how long each number stays

    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;

    void Back();
    // Hides the pause screen's way back into play and starts the count; false when there is nothing to
    // count back into (the game is not paused).
    bool CountIn();
    bool Counting() const { return left_ > 0; }

private:
    void Interrupt();
    void ShowCount();
    void StopCount();
    int left_ = 0;  // numbers still to show, the one on screen included
    float shownFor_ = 0;
};
