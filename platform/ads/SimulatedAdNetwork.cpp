/*
 * Stands in for a real advertising network: a timer loads a video, a card drawn over the game
 * plays it as a countdown, and the usual events follow. Init starts the load, ShowRewardedVideo
 * uses the loaded video up, and closing the card starts the next load. Calls and taps do not
 * notify listeners directly; they queue events that Update delivers after advancing both timers. A
 * full run gives Opened, Started, AvailabilityChanged, Ended, Rewarded and Closed, with Rewarded
 * last if closeFirst is set; closing early gives neither Ended nor Rewarded.
 */
#include "platform/ads/SimulatedAdNetwork.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/os/Debug.h"
#include "platform/os/Decimal.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Widgets.h"

namespace {
// Matches lower-case words exactly and leaves out untouched when it returns false.
bool ParseFlag(const std::string& v, bool& out) {
    if (v == "1" || v == "true" || v == "yes") return out = true, true;
    if (v == "0" || v == "false" || v == "no") return out = false, true;
    return false;
}

// "2", "2s", "2.5s" or "500ms", in seconds; never negative.
bool ParseSeconds(std::string v, float& out) {
    float scale = 1;
    // Tested before the plain s, or "500ms" would lose just its last letter and be left as "500m".
    if (v.size() > 2 && v.compare(v.size() - 2, 2, "ms") == 0) {
        scale = 0.001f;
        v.resize(v.size() - 2);
    } else if (!v.empty() && v.back() == 's') {
        v.pop_back();
    }
    if (v.empty()) return false;
    double d = 0;
    // The 3600 limit applies to the number as written, before scaling, so in milliseconds the
    // longest time is 3.6 seconds.
    if (!ParseDecimal(v, d) || d < 0 || d > 3600) return false;
    out = static_cast<float>(d) * scale;
    return true;
}

// The RectTransform goes on here because the callers use it without a null check.
GameObject& AddWidget(Scene& scene, const char* name, GameObject& parent) {
    GameObject& g = scene.CreateObject(name, &parent);
    g.AddComponent<RectTransform>();
    return g;
}

// The label fills its parent until the caller insets it with a Stretch of its own.
Text& AddLabel(Scene& scene, const char* name, GameObject& parent, const std::string& text, float size) {
    GameObject& g = AddWidget(scene, name, parent);
    g.GetComponent<RectTransform>()->Stretch();
    auto& t = g.AddComponent<Text>();
    t.text = text;
    t.fontSize = size;
    t.bold = true;
    t.shadowColor = {0, 0, 0, 0.45f};
    return t;
}
}  // namespace

bool ParseSimulatedAdSettings(const std::string& text, SimulatedAdSettings& out, std::string& error) {
    // Works on a copy, so a bad item leaves out as it was, and keys not named keep the values out
    // came with.
    SimulatedAdSettings s = out;
    size_t at = 0;
    while (at <= text.size()) {
        size_t comma = text.find(',', at);
        std::string item = text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        // One past the end stops the loop. "load=500ms,,fail=1" gives load 0.5, skips the empty
        // item and sets fail; empty text succeeds and changes nothing.
        at = comma == std::string::npos ? text.size() + 1 : comma + 1;
        if (item.empty()) continue;
        size_t eq = item.find('=');
        std::string key = item.substr(0, eq), value = eq == std::string::npos ? "" : item.substr(eq + 1);
        bool ok = eq != std::string::npos;
        // An item without = skips the key tests and gets the "bad advert setting" message below.
        if (!ok) {
        } else if (key == "fill") {
            ok = ParseFlag(value, s.fill);
        } else if (key == "load") {
            ok = ParseSeconds(value, s.load);
        } else if (key == "fail") {
            ok = ParseFlag(value, s.fail);
        } else if (key == "close-first") {
            ok = ParseFlag(value, s.closeFirst);
        } else if (key == "length") {
            ok = ParseSeconds(value, s.length);
        } else {
            error = "unknown advert setting '" + key + "' (fill, load, fail, close-first, length)";
            return false;
        }
        if (!ok) {
            error = "bad advert setting '" + item + "' (e.g. fill=1,load=2s,fail=0,close-first=0)";
            return false;
        }
    }
    out = s;
    return true;
}

SimulatedAdNetwork& SimulatedAdNetwork::Install(Scene& persistent, const SimulatedAdSettings& settings) {
    GameObject& object = persistent.CreateObject("AdNetwork");
    auto& network = object.AddComponent<SimulatedAdNetwork>();
    network.settings = settings;
    return network;
}

SimulatedAdNetwork* SimulatedAdNetwork::Find(Engine& engine) {
    for (auto& g : engine.persistentScene().Objects())
        if (!g->IsDestroyed())
            if (auto* n = g->GetComponent<SimulatedAdNetwork>()) return n;
    return nullptr;
}

void SimulatedAdNetwork::Init(const std::string& appKey, const std::vector<std::string>& adUnits) {
    ++initCount_;
    appKey_ = appKey;
    Debug::Log("SimulatedAdNetwork: init with key " + appKey);
    if (std::find(adUnits.begin(), adUnits.end(), "rewardedvideo") == adUnits.end()) {
        Debug::Log("SimulatedAdNetwork: no \"rewardedvideo\" unit asked for; nothing loads");
        return;
    }
    initialised_ = true;
    // A repeated Init keeps a loaded video; during a show the next load is left to Close.
    if (!available_ && !IsShowing()) StartLoading();
}

void SimulatedAdNetwork::StartLoading() {
    // A load under way keeps its remaining time.
    if (loading_) return;
    loading_ = true;
    loadLeft_ = settings.load;
}

bool SimulatedAdNetwork::IsRewardedVideoAvailable() const {
    return available_ && !IsShowing();
}

void SimulatedAdNetwork::ShowRewardedVideo() {
    ++showCount_;
    if (IsShowing()) {
        Debug::Log("SimulatedAdNetwork: a video is already showing");
        return;
    }
    if (!available_) {
        // Nothing was loaded, so availability has not changed and just the failure is reported.
        Queue(AdEvent::ShowFailed, false, {509, "Show Fail - No ads to show"});
        return;
    }
    // The loaded video is used up either way. Like a real network, the next one starts loading once this
    // show is over: at once for a failed show, at the close for a played one.
    available_ = false;
    if (settings.fail) {
        Queue(AdEvent::ShowFailed, false, {520, "Simulated show failure"});
        Queue(AdEvent::AvailabilityChanged, false);
        if (initialised_) StartLoading();
        return;
    }
    BuildCard();
    Queue(AdEvent::Opened);
    Queue(AdEvent::Started);
    Queue(AdEvent::AvailabilityChanged, false);
}

// Pausing stops the load and play timers, but events already queued are still delivered.
void SimulatedAdNetwork::SetPauseState(bool paused) {
    paused_ = paused;
    Debug::Log(std::string("SimulatedAdNetwork: pause state ") + (paused ? "true" : "false"));
}

void SimulatedAdNetwork::Queue(AdEvent event, bool available, AdError error) {
    pending_.push_back({event, available, std::move(error)});
}

void SimulatedAdNetwork::Update() {
    const float dt = time().deltaTime;
    if (loading_ && !paused_) {
        loadLeft_ -= dt;
        // The small tolerance absorbs rounding left by many subtractions, which could otherwise
        // cost an extra frame.
        if (loadLeft_ <= 1e-6f) {
            loading_ = false;
            if (settings.fill) {
                available_ = true;
                Queue(AdEvent::AvailabilityChanged, true);
            } else {
                // No retry follows: with nothing loaded, only another Init starts a new load.
                Debug::Log("SimulatedAdNetwork: no fill");
            }
        }
    }
    if (IsShowing() && !watched_ && !paused_) {
        playLeft_ -= dt;
        if (playLeft_ <= 1e-6f) {
            watched_ = true;
            Queue(AdEvent::Ended);
            // closeFirst picks the order: the reward comes here with the end of the video, or
            // after Closed from Close.
            if (!settings.closeFirst) Queue(AdEvent::Rewarded);
        }
        RefreshCard();
    }
    // Events made by this delivery wait for the next frame, as messages from a network would.
    std::vector<Pending> now;
    now.swap(pending_);
    // Every event is raised with this placement, but Raise hands it on just for Rewarded and
    // Clicked.
    const AdPlacement placement{"Continue", 1};
    for (const Pending& p : now) Raise(p.event, placement, p.error, p.available);
}

// The card goes first, so a second tap finds nothing showing and Closed is queued once. Closing
// before the countdown ends earns no reward.
void SimulatedAdNetwork::Close() {
    if (!IsShowing()) return;
    EndCard();
    Queue(AdEvent::Closed);
    if (watched_ && settings.closeFirst) Queue(AdEvent::Rewarded);
    if (initialised_ && !available_) StartLoading();
}

void SimulatedAdNetwork::Click() {
    if (IsShowing()) Queue(AdEvent::Clicked);
}

void SimulatedAdNetwork::OnDestroy() {
    // The card is a child of this object and ends with it.
    card_ = nullptr;
    countdown_ = nullptr;
    closeLabel_ = nullptr;
    // Released here while this object is still whole; the base destructor would run after its
    // members are gone.
    ReleaseListeners();
}

void SimulatedAdNetwork::BuildCard() {
    Scene& scene = gameObject().scene();
    GameObject& root = scene.CreateObject("AdVideoCard", &gameObject());
    auto& canvas = root.AddComponent<Canvas>();
    canvas.sortingOrder = cardSortingOrder;
    card_ = &root;
    // Start the countdown afresh, since these may still hold the last show's values.
    watched_ = false;
    playLeft_ = settings.length;

    GameObject& backdrop = AddWidget(scene, "AdBackdrop", root);
    backdrop.GetComponent<RectTransform>()->Stretch();
    backdrop.AddComponent<Image>().color = {0.01f, 0.01f, 0.04f, 0.97f};

    GameObject& video = AddWidget(scene, "AdVideo", root);
    video.GetComponent<RectTransform>()->Place({0.5f, 0.5f}, {0, 0}, {960, 1100});
    auto& screen = video.AddComponent<Image>();
    screen.sprite = panelSprite;
    if (!panelSprite.valid()) screen.color = {0.12f, 0.14f, 0.32f, 1};
    // The handlers capture this, which holds because the buttons sit under the network's own
    // object and end with it.
    video.AddComponent<Button>().onClick = [this] { Click(); };
    Text& badge = AddLabel(scene, "AdBadge", video, "SPONSORED", 44);
    badge.color = {1, 0.85f, 0.3f, 1};
    badge.gameObject().GetComponent<RectTransform>()->Stretch(0, 800, 0, 90);
    Text& title = AddLabel(scene, "AdTitle", video, "Rewarded video", 84);
    title.gameObject().GetComponent<RectTransform>()->Stretch(40, 520, 40, 380);
    Text& line = AddLabel(scene, "AdLine", video, "Watch to the end to earn your reward", 40);
    line.color = {0.8f, 0.85f, 1, 1};
    line.gameObject().GetComponent<RectTransform>()->Stretch(40, 430, 40, 560);
    countdown_ = &AddLabel(scene, "AdCountdown", video, "", 150);
    countdown_->gameObject().GetComponent<RectTransform>()->Stretch(40, 140, 40, 680);

    GameObject& close = AddWidget(scene, "AdCloseButton", root);
    auto* closeRect = close.GetComponent<RectTransform>();
    // Anchors and pivot at (1, 1) tie the button's top right corner to the card's, 40 units in and
    // 60 down.
    closeRect->anchorMin = closeRect->anchorMax = {1, 1};
    closeRect->pivot = {1, 1};
    closeRect->anchoredPosition = {-40, -60};
    closeRect->sizeDelta = {300, 110};
    auto& closeImage = close.AddComponent<Image>();
    closeImage.sprite = closeSprite.valid() ? closeSprite : buttonSprite;
    if (!closeImage.sprite.valid()) closeImage.color = {0.25f, 0.27f, 0.4f, 1};
    auto& closeButton = close.AddComponent<Button>();
    closeButton.targetGraphic = &closeImage;
    closeButton.onClick = [this] { Close(); };
    closeLabel_ = &AddLabel(scene, "AdCloseLabel", close, "SKIP", 46);
    closeLabel_->gameObject().GetComponent<RectTransform>()->Stretch(0, 14, 0, 0);
    // Fills in the countdown, created empty, without waiting for the next Update.
    RefreshCard();
}

void SimulatedAdNetwork::RefreshCard() {
    if (!card_) return;
    if (countdown_) {
        if (watched_) {
            countdown_->text = "Reward earned!";
            countdown_->fontSize = 90;
            countdown_->color = {0.55f, 1, 0.55f, 1};
        } else {
            char buf[32];
            // Rounds up, so 2.3 seconds left shows 3, and 0 does not appear while time remains.
            std::snprintf(buf, sizeof buf, "%d", static_cast<int>(std::ceil(std::max(0.f, playLeft_))));
            countdown_->text = buf;
        }
    }
    if (closeLabel_) closeLabel_->text = watched_ ? "CLOSE" : "SKIP";
}

// The labels are the card's children, so their pointers are cleared with it; RefreshCard would
// otherwise write to destroyed text.
void SimulatedAdNetwork::EndCard() {
    if (!card_) return;
    if (!card_->IsDestroyed()) card_->scene().Destroy(*card_);
    card_ = nullptr;
    countdown_ = nullptr;
    closeLabel_ = nullptr;
}
