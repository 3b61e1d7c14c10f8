/*
 * Keeps one flat list of event and listener pairs and delivers each event by walking it in
 * subscription order. Derived networks call Raise; listeners come and go through Subscribe and
 * Unsubscribe, even from inside a handler. Listeners are plain pointers, so each must unsubscribe
 * before it is destroyed.
 */
#include "platform/ads/RewardedVideoNetwork.h"

#include <algorithm>

// The derived part is already gone here, so a network whose listeners may call back into it
// releases them earlier; this second pass then finds an empty list.
RewardedVideoNetwork::~RewardedVideoNetwork() {
    ReleaseListeners();
}

void RewardedVideoNetwork::Subscribe(AdEvent event, RewardedVideoListener* listener) {
    if (!listener) return;
    for (const Subscription& s : subscriptions_)
        if (s.event == event && s.listener == listener) return;
    subscriptions_.push_back({event, listener});
}

// Drops the listener from every event at once.
void RewardedVideoNetwork::Unsubscribe(RewardedVideoListener* listener) {
    subscriptions_.erase(std::remove_if(subscriptions_.begin(), subscriptions_.end(),
                                        [listener](const Subscription& s) { return s.listener == listener; }),
                         subscriptions_.end());
}

size_t RewardedVideoNetwork::SubscriptionCount(AdEvent event) const {
    return static_cast<size_t>(std::count_if(subscriptions_.begin(), subscriptions_.end(),
                                             [event](const Subscription& s) { return s.event == event; }));
}

void RewardedVideoNetwork::Raise(AdEvent event, const AdPlacement& placement, const AdError& error,
                                 bool available) {
    // A handler may subscribe or unsubscribe; walk a copy and skip listeners that left meanwhile.
    std::vector<Subscription> now = subscriptions_;
    for (const Subscription& s : now) {
        if (s.event != event) continue;
        // The pointer is only compared until it is known to be subscribed still, so a listener
        // that an earlier handler unsubscribed and destroyed is not touched; one added meanwhile
        // waits for the next event.
        bool still = std::any_of(subscriptions_.begin(), subscriptions_.end(), [&](const Subscription& o) {
            return o.event == s.event && o.listener == s.listener;
        });
        if (!still) continue;
        RewardedVideoListener& l = *s.listener;
        switch (event) {
            case AdEvent::Opened:
                l.OnAdOpened();
                break;
            case AdEvent::Closed:
                l.OnAdClosed();
                break;
            case AdEvent::AvailabilityChanged:
                l.OnAdAvailabilityChanged(available);
                break;
            case AdEvent::Started:
                l.OnAdStarted();
                break;
            case AdEvent::Ended:
                l.OnAdEnded();
                break;
            case AdEvent::Rewarded:
                l.OnAdRewarded(placement);
                break;
            case AdEvent::ShowFailed:
                l.OnAdShowFailed(error);
                break;
            case AdEvent::Clicked:
                l.OnAdClicked(placement);
                break;
        }
    }
}

void RewardedVideoNetwork::ReleaseListeners() {
    std::vector<RewardedVideoListener*> gone;
    for (const Subscription& s : subscriptions_)
        if (std::find(gone.begin(), gone.end(), s.listener) == gone.end()) gone.push_back(s.listener);
    // Cleared before the calls, so an Unsubscribe from OnNetworkGone finds nothing; the list of
    // distinct pointers means a listener with several events is told once.
    subscriptions_.clear();
    for (RewardedVideoListener* l : gone) l->OnNetworkGone();
}
