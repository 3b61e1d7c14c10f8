#pragma once
// The rewarded-video network we ship while no vendor network is available: it "loads" a video after a delay,
// shows it as a full-screen card over the game with a countdown and a close button, and raises the network
// events on the main thread from its per-frame step. Its behaviour is a setting, so tests and scripts can
// drive every order of events:
//   fill=1         a load finds a video (0: nothing ever becomes available)
//   load=2s        seconds from initialisation, or from the end of the last show, until a video is ready
//   fail=0         1: every show fails with a show-failed event instead of playing
//   close-first=0  1: a watched video reports its close before its reward
//   length=5s      how long the video plays before the reward is earned
// The network lives on an object of the engine's surviving scene; Install puts it there.
#include <string>
#include <vector>

#include "platform/ads/RewardedVideoNetwork.h"
#include "platform/core/Behaviour.h"
#include "platform/render/Sprite.h"

class GameObject;
class Scene;
class Engine;
class Text;

struct SimulatedAdSettings {
    bool fill = true;
    float load = 2;
    bool fail = false;
    bool closeFirst = false;
    float length = 5;
};

// "fill=1,load=2s,..." -> settings. Unknown keys and bad values give false and a message naming them; keys
// left out keep their defaults.
bool ParseSimulatedAdSettings(const std::string& text, SimulatedAdSettings& out, std::string& error);

class SimulatedAdNetwork : public Cloneable<SimulatedAdNetwork, Behaviour>, public RewardedVideoNetwork {
public:
    SimulatedAdSettings settings;
    // The card's look; without sprites it draws plain panels.
    Sprite panelSprite, buttonSprite, closeSprite;
    int cardSortingOrder = 1000;  // above every game canvas

    // Creates the network's object in the surviving scene and returns the network.
    static SimulatedAdNetwork& Install(Scene& persistent, const SimulatedAdSettings& settings);
    // The network installed in this engine, if any.
    static SimulatedAdNetwork* Find(Engine& engine);

    void Init(const std::string& appKey, const std::vector<std::string>& adUnits) override;
    bool IsRewardedVideoAvailable() const override;
    void ShowRewardedVideo() override;
    void SetPauseState(bool paused) override;

    void Update() override;
    void OnDestroy() override;

    // The card's close button. Closing before the countdown ends earns nothing.
    void Close();
    // The card's video area: a click on the advert.
    void Click();
    bool IsShowing() const { return card_ != nullptr; }
    bool IsPaused() const { return paused_; }
    int InitCount() const { return initCount_; }
    int ShowCount() const { return showCount_; }
    const std::string& AppKey() const { return appKey_; }

private:
    struct Pending {
        AdEvent event;
        bool available = false;
        AdError error;
    };
    void Queue(AdEvent event, bool available = false, AdError error = {});
    void StartLoading();
    void BuildCard();
    void EndCard();
    void RefreshCard();

    std::vector<Pending> pending_;
    std::string appKey_;
    bool initialised_ = false;
    bool loading_ = false;
    float loadLeft_ = 0;
    bool available_ = false;
    bool paused_ = false;
    GameObject* card_ = nullptr;
    Text* countdown_ = nullptr;
    Text* closeLabel_ = nullptr;
    float playLeft_ = 0;
    bool watched_ = false;
    int initCount_ = 0;
    int showCount_ = 0;
};
