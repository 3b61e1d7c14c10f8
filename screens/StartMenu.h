#pragma once
// The start scene's controller: the first-run gold, the frame rate, and the map loaded in the background
// and held until the start button lets it in, so the map opens without a loading pause.
#include <memory>

#include "platform/core/Behaviour.h"

struct AsyncOperation;

class StartMenu : public Cloneable<StartMenu, Behaviour> {
public:
    static constexpr int kStartingGold = 12;
    static constexpr int kFrameRate = 60;

    std::shared_ptr<AsyncOperation> async;  // the load of "Map"; empty until the set-up started it

    void Start() override;
    void Update() override;  // the back key quits: the title is the last screen back
    Routine LoadScene();
    void GoMap();
    void SwitchScene();
};
