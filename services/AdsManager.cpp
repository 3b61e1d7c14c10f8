#include "services/AdsManager.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/os/Debug.h"
#include "services/ProcessSlots.h"

AdsManager* AdsManager::Instance = nullptr;
namespace {
[[maybe_unused]] const bool kListed = ProcessSlots::List(&AdsManager::Instance);
}  // namespace

void AdsManager::Awake() {
    if (Instance && Instance != this) return;
    Instance = this;
    registered_ = true;
    engine().DontDestroyOnLoad(gameObject());
}

void AdsManager::Start() {
    if (!registered_) return;
    InitAgent();
    Result = false;
}

void AdsManager::OnDestroy() {
    if (network) network->Unsubscribe(this);
    network = nullptr;
    if (registered_ && Instance == this) Instance = nullptr;
}

void AdsManager::OnApplicationPause(bool paused) {
    if (registered_ && network) network->SetPauseState(paused);
}

void AdsManager::OnApplicationFocus(bool) {
    // Either way the focus went, the network hears that the application runs.
    if (registered_ && network) network->SetPauseState(false);
}

void AdsManager::InitAgent() {
    if (!network) {
        Debug::Log("AdsManager: no advert network; rewarded videos are off");
        return;
    }
    network->Init(appKey, {"rewardedvideo"});
    for (AdEvent e : {AdEvent::Opened, AdEvent::Closed, AdEvent::AvailabilityChanged, AdEvent::Started,
                      AdEvent::Ended, AdEvent::Rewarded, AdEvent::ShowFailed, AdEvent::Clicked})
        network->Subscribe(e, this);
}

bool AdsManager::IsAdReady() {
    return network && network->IsRewardedVideoAvailable();
}

void AdsManager::ShowRewardedVideo(std::function<void(bool)> callback) {
    callbackAds = std::move(callback);
    if (IsAdReady()) {
        network->ShowRewardedVideo();
        return;
    }
    Debug::Log("AdsManager: no rewarded video available; none shown");
    // Copy: the callback may make a new request that replaces it.
    if (auto cb = callbackAds) cb(false);
}

void AdsManager::RequestFor(const std::shared_ptr<bool>& alive, std::function<void(bool)> done) {
    if (!Instance) {
        done(false);
        return;
    }
    Instance->ShowRewardedVideo([alive, done = std::move(done)](bool result) {
        if (*alive) done(result);
    });
}

void AdsManager::ShowRewardedVideos() {
    Debug::Log("AdsManager: rewarded video requested");
    if (IsAdReady())
        network->ShowRewardedVideo();
    else
        Debug::Log("AdsManager: no rewarded video available");
}

void AdsManager::RewardedVideoAvailabilityChangedEvent(bool canShowAd) {
    Debug::Log(std::string("AdsManager: rewarded video availability ") + (canShowAd ? "true" : "false"));
    if (!canShowAd) InitAgent();
}

void AdsManager::RewardedVideoAdOpenedEvent() {
    Debug::Log("AdsManager: rewarded video opened");
}
void AdsManager::RewardedVideoAdStartedEvent() {
    Debug::Log("AdsManager: rewarded video started");
}
void AdsManager::RewardedVideoAdEndedEvent() {
    Debug::Log("AdsManager: rewarded video ended");
}

void AdsManager::RewardedVideoAdRewardedEvent(const AdPlacement& placement) {
    Debug::Log("AdsManager: rewarded " + std::to_string(placement.rewardAmount) + " " + placement.rewardName);
    Result = true;
    if (auto cb = callbackAds) cb(true);
}

void AdsManager::RewardedVideoAdClosedEvent() {
    Debug::Log("AdsManager: rewarded video closed");
    if (Result) return;
    if (auto cb = callbackAds) cb(false);
}

void AdsManager::RewardedVideoAdShowFailedEvent(const AdError& error) {
    Debug::Log("AdsManager: rewarded video show failed: " + std::to_string(error.code) + " " +
               error.description);
    Result = false;
    if (auto cb = callbackAds) cb(false);
}

void AdsManager::RewardedVideoAdClickedEvent(const AdPlacement& placement) {
    Debug::Log("AdsManager: rewarded video clicked: " + placement.rewardName);
}
