#include "screens/NoticeBanner.h"

#include <algorithm>

#include "kit/LargerText.h"
#include "kit/TextFit.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/os/Debug.h"
#include "platform/render/Renderer.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Widgets.h"
#include "services/ProcessSlots.h"

NoticeBanner* NoticeBanner::Instance = nullptr;
namespace {
[[maybe_unused]] const bool kListed = ProcessSlots::List(&NoticeBanner::Instance);
}  // namespace

namespace {
constexpr size_t kMostWaiting = 3;
constexpr float kAbove = 760;  // canvas units above its place: out of sight on every screen
// Seconds a message stays at least when another waits behind it: read, then the latest word.
constexpr float kLeastHeld = 1.5f;
}  // namespace

void NoticeBanner::Awake() {
    if (Instance && Instance != this) {
        Destroy(gameObject());
        return;
    }
    Instance = this;
    Notices::Current = this;
    registered_ = true;
    engine().DontDestroyOnLoad(gameObject());
    if (RectTransform* rect = PanelRect()) shownY_ = rect->anchoredPosition.y;
    if (_title) titleSize_ = _title->fontSize;
    // A detail line is small text: it grows with the larger-text setting, whenever that changes.
    if (_line1) {
        const SmallText* small = _line1->gameObject().GetComponent<SmallText>();
        detailSize_ = small ? small->baseSize : _line1->fontSize;
    }
    Text* lines[2] = {_line1, _line2};
    for (int i = 0; i < 2; ++i)
        if (RectTransform* r = lines[i] ? lines[i]->gameObject().GetComponent<RectTransform>() : nullptr)
            lineY_[i] = r->anchoredPosition.y;
    if (_panel) _panel->SetActive(false);
}

void NoticeBanner::Start() {
    if (!registered_) return;
    // Said once: the next start opens the salvaged store, which has nothing more to say.
    if (const std::string& kept = prefs().SalvageNote(); !kept.empty()) Show("Save file damaged", kept);
    WatchStore();
}

void NoticeBanner::OnDestroy() {
    if (registered_ && Instance == this) Instance = nullptr;
    if (registered_ && Notices::Current == this) Notices::Current = nullptr;
}

void NoticeBanner::Remap(const CloneMap& map) {
    _panel = map.Map(_panel);
    _title = map.Map(_title);
    _line1 = map.Map(_line1);
    _line2 = map.Map(_line2);
    _badge = map.Map(_badge);
    _badgeMark = map.Map(_badgeMark);
}

void NoticeBanner::WatchStore() {
    if (toldSave_) return;
    const bool ok = canSave ? canSave() : prefs().CanSave();
    if (ok) return;
    toldSave_ = true;
    std::string why = saveProblem ? saveProblem() : prefs().SaveProblem();
    // The store says why as the end of a sentence ("progress cannot be saved: the disk is full").
    if (!why.empty() && why[0] >= 'a' && why[0] <= 'z') why[0] = static_cast<char>(why[0] - 'a' + 'A');
    if (why.empty()) why = "Your progress will be lost when the game closes";
    Show("Progress cannot be saved", why);
}

void NoticeBanner::Show(std::string title, std::string detail, Tone tone) {
    Debug::Log("NoticeBanner: " + title + ": " + detail);
    if (waiting_.size() >= kMostWaiting) {
        Debug::Log("NoticeBanner: too many messages waiting; this one is not shown");
        return;
    }
    waiting_.push_back({std::move(title), std::move(detail), tone});
}

void NoticeBanner::Dismiss() {
    if (phase_ == Phase::In || phase_ == Phase::Held) {
        phase_ = Phase::Out;
        clock_ = 0;
    }
}

bool NoticeBanner::IsShowing() const {
    return phase_ != Phase::Hidden;
}

RectTransform* NoticeBanner::PanelRect() const {
    return _panel ? _panel->GetComponent<RectTransform>() : nullptr;
}

void NoticeBanner::Place(float shown) {
    if (RectTransform* rect = PanelRect()) rect->anchoredPosition.y = shownY_ + kAbove * (1 - shown);
}

void NoticeBanner::SetDetail(const std::string& detail) {
    Renderer& renderer = engine().renderer();
    // Broken in two where it is too long, drawn a little smaller if that keeps it whole, and cut in the
    // middle rather than drawn too small to read (or, with larger text, smaller than without it).
    const bool larger = engine().largerText;
    const float least = larger ? detailSize_ : std::min(detailSize_, kLeastTextSize);
    float size = larger ? detailSize_ * kLargerTextScale : detailSize_;
    bool cut = false;
    auto fit = [&] {
        return FitLines(
            detail, lineWidth, [&](std::string_view s) { return renderer.MeasureText(s, size, false).x; },
            &cut);
    };
    std::vector<std::string> lines = fit();
    while (cut && size > least) {
        size = std::max(least, size * 0.95f);
        lines = fit();
    }
    lines.resize(2);
    Text* texts[2] = {_line1, _line2};
    for (int i = 0; i < 2; ++i) {
        if (!texts[i]) continue;
        texts[i]->text = lines[i];
        texts[i]->fontSize = size;
        texts[i]->gameObject().SetActive(!lines[i].empty());
    }
    // A single line sits midway between the places of the two.
    if (RectTransform* r1 = _line1 ? _line1->gameObject().GetComponent<RectTransform>() : nullptr)
        r1->anchoredPosition.y = lines[1].empty() ? (lineY_[0] + lineY_[1]) * 0.5f : lineY_[0];
}

void NoticeBanner::Layout() {
    laidOutLarger_ = engine().largerText;
    if (_title) {
        // A long title is drawn smaller, as far as it stays easy to read, and then cut.
        Renderer& renderer = engine().renderer();
        const float w = renderer.MeasureText(shown_.title, titleSize_, _title->bold).x;
        const float size = w > lineWidth ? std::max(kLeastTextSize, titleSize_ * lineWidth / w) : titleSize_;
        _title->fontSize = size;
        _title->text = EllipsizeMiddle(shown_.title, lineWidth, [&](std::string_view s) {
            return renderer.MeasureText(s, size, _title->bold).x;
        });
    }
    SetDetail(shown_.detail);
}

void NoticeBanner::Present(const Message& m) {
    shown_ = m;
    Layout();
    const bool done = m.tone == Tone::Done;
    if (_badge) _badge->sprite = done ? doneBadge : warningBadge;
    if (_badgeMark) _badgeMark->text = done ? "\u2714" : "!";
    phase_ = Phase::In;
    clock_ = 0;
    Place(0);
    if (_panel) _panel->SetActive(true);
}

void NoticeBanner::Update() {
    if (!registered_) return;
    WatchStore();
    if (phase_ == Phase::Hidden) {
        if (waiting_.empty()) return;
        Present(waiting_.front());
        waiting_.pop_front();
    } else if (laidOutLarger_ != engine().largerText) {
        Layout();  // the setting changed under the message
    }
    clock_ += time().deltaTime;
    switch (phase_) {
        case Phase::Hidden:
            return;
        case Phase::In:
            // Reduced motion: the card slides in without overshooting.
            Place(ApplyEase(tweens().reducedMotion ? Ease::OutQuad : Ease::OutBack,
                            std::min(1.f, clock_ / slideSeconds)));
            if (clock_ >= slideSeconds) phase_ = Phase::Held, clock_ = 0;
            return;
        case Phase::Held:
            Place(1);
            if (clock_ >= showSeconds || (!waiting_.empty() && clock_ >= kLeastHeld))
                phase_ = Phase::Out, clock_ = 0;
            return;
        case Phase::Out:
            Place(1 - ApplyEase(Ease::InQuad, std::min(1.f, clock_ / slideSeconds)));
            if (clock_ < slideSeconds) return;
            phase_ = Phase::Hidden;
            if (_panel) _panel->SetActive(false);
            return;
    }
}
