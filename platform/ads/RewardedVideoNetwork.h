#pragma once
// What the game asks of a rewarded-video advertising network: initialise with the app key and the ad units to
// load, ask whether a video can be shown now, show it, forward the application's pause state, and receive the
// network's events. Events always arrive on the main thread, from the network's own per-frame step.
//
// Listeners subscribe per event; subscribing the same listener to the same event again changes nothing, so a
// repeated initialisation never doubles a handler. The network does not own its listeners: a listener that
// ends unsubscribes, and a network that ends tells its listeners through OnNetworkGone.
#include <string>
#include <vector>

struct AdPlacement {
    std::string rewardName;
    int rewardAmount = 0;
};

struct AdError {
    int code = 0;
    std::string description;
};

enum class AdEvent { Opened, Closed, AvailabilityChanged, Started, Ended, Rewarded, ShowFailed, Clicked };

class RewardedVideoListener {
public:
    virtual ~RewardedVideoListener() = default;
    virtual void OnAdOpened() {}
    virtual void OnAdClosed() {}
    virtual void OnAdAvailabilityChanged(bool /*available*/) {}
    virtual void OnAdStarted() {}
    virtual void OnAdEnded() {}
    virtual void OnAdRewarded(const AdPlacement&) {}
    virtual void OnAdShowFailed(const AdError&) {}
    virtual void OnAdClicked(const AdPlacement&) {}
    virtual void OnNetworkGone() {}
};

class RewardedVideoNetwork {
public:
    RewardedVideoNetwork() = default;
    // A copy starts with no listeners: they subscribed to the original.
    RewardedVideoNetwork(const RewardedVideoNetwork&) {}
    RewardedVideoNetwork& operator=(const RewardedVideoNetwork&) = delete;
    virtual ~RewardedVideoNetwork();

    virtual void Init(const std::string& appKey, const std::vector<std::string>& adUnits) = 0;
    virtual bool IsRewardedVideoAvailable() const = 0;
    virtual void ShowRewardedVideo() = 0;
    virtual void SetPauseState(bool paused) = 0;

    void Subscribe(AdEvent event, RewardedVideoListener* listener);
    void Unsubscribe(RewardedVideoListener* listener);
    size_t SubscriptionCount(AdEvent event) const;

protected:
    // Delivers one event to every listener subscribed to it, in the order they subscribed.
    void Raise(AdEvent event, const AdPlacement& placement = {}, const AdError& error = {},
               bool available = false);
    // For a network that ends before its listeners.
    void ReleaseListeners();

private:
    struct Subscription {
        AdEvent event;
        RewardedVideoListener* listener;
    };
    std::vector<Subscription> subscriptions_;
};
