#pragma once
// The game's only contact with the rewarded-video network. The first wrapper made registers itself and
// survives every scene change; a later one stays inert. Every event of the network, and so every completion
// callback, arrives on the main thread.
#include <functional>
#include <memory>
#include <string>

#include "platform/ads/RewardedVideoNetwork.h"
#include "platform/core/Behaviour.h"

// The build may pass its own key with -DREBOUND_ADS_APP_KEY="\"0123abcd\"".
#ifndef REBOUND_ADS_APP_KEY
#define REBOUND_ADS_APP_KEY "5e1d0c3a"
#endif

class AdsManager : public Cloneable<AdsManager, Behaviour>, public RewardedVideoListener {
public:
    static AdsManager* Instance;

    std::string appKey = REBOUND_ADS_APP_KEY;  // editor setting: 8 hexadecimal characters
    RewardedVideoNetwork* network = nullptr;   // editor setting: the network's agent; not owned
    bool Result = false;                       // a reward earned and not yet used
    std::function<void(bool)> callbackAds;     // the latest request's completion

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;

    bool IsAdReady();
    void ShowRewardedVideo(std::function<void(bool)> callback);
    // Asks the registered wrapper for a video for a screen whose `alive` flag turns false when it ends: the
    // answer reaches `done` only while the screen lives (a video may outlast its scene), and false comes at
    // once when no wrapper is registered.
    static void RequestFor(const std::shared_ptr<bool>& alive, std::function<void(bool)> done);
    void ShowRewardedVideos();
    void InitAgent();

    void RewardedVideoAvailabilityChangedEvent(bool canShowAd);
    void RewardedVideoAdOpenedEvent();
    void RewardedVideoAdStartedEvent();
    void RewardedVideoAdEndedEvent();
    void RewardedVideoAdRewardedEvent(const AdPlacement& placement);
    void RewardedVideoAdClosedEvent();
    void RewardedVideoAdShowFailedEvent(const AdError& error);
    void RewardedVideoAdClickedEvent(const AdPlacement& placement);

    bool IsRegistered() const { return registered_; }

private:
    void OnAdOpened() override { RewardedVideoAdOpenedEvent(); }
    void OnAdClosed() override { RewardedVideoAdClosedEvent(); }
    void OnAdAvailabilityChanged(bool available) override {
        RewardedVideoAvailabilityChangedEvent(available);
    }
    void OnAdStarted() override { RewardedVideoAdStartedEvent(); }
    void OnAdEnded() override { RewardedVideoAdEndedEvent(); }
    void OnAdRewarded(const AdPlacement& p) override { RewardedVideoAdRewardedEvent(p); }
    void OnAdShowFailed(const AdError& e) override { RewardedVideoAdShowFailedEvent(e); }
    void OnAdClicked(const AdPlacement& p) override { RewardedVideoAdClickedEvent(p); }
    void OnNetworkGone() override { network = nullptr; }
    bool registered_ = false;
};
