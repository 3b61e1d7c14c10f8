#pragma once
// A short message to the player over whatever scene is up: a banner drops in under the top bars (clear of
// their buttons), stays a few seconds (a tap on it sends it away sooner) and never holds up play. A message
// waiting behind the one on screen cuts it short once it has been up a moment, so the latest word is not
// kept waiting behind an old one. A warning wears the "!" badge, a success a check mark. It also watches the
// store: the first time progress cannot be saved, at start or later, it says so and why, once per run.
//
// It lives as long as the run, like the sound object, for two reasons: the save problem can appear in any
// scene and must be told only once, and a message can outlive the scene that raised it (a level that cannot
// be read goes back to the map, and the map is where the player reads why). The first banner made registers
// itself and survives every scene change; later ones remove themselves at once. Its widgets are children of
// its own object, on a canvas of its own above every scene's screens.
#include <deque>
#include <functional>
#include <string>

#include "gameplay/Notices.h"
#include "platform/core/Behaviour.h"
#include "platform/render/Sprite.h"

class GameObject;
class Image;
class RectTransform;
class Text;

class NoticeBanner : public Cloneable<NoticeBanner, Behaviour>, public Notices {
public:
    static NoticeBanner* Instance;

    // Editor settings: the banner and its texts, children of this object.
    GameObject* _panel = nullptr;
    Text* _title = nullptr;
    Text* _line1 = nullptr;
    Text* _line2 = nullptr;  // the second half of a detail too long for one line
    Image* _badge = nullptr;
    Text* _badgeMark = nullptr;
    Sprite warningBadge, doneBadge;
    float showSeconds = 6;  // how long a message stays
    float slideSeconds = 0.35f;
    float lineWidth = 700;  // canvas units a line may take before it wraps, and then loses its middle

    // Where the save status is read: the store unless set (a test can stand in a store that fails).
    std::function<bool()> canSave;
    std::function<std::string()> saveProblem;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void Remap(const CloneMap& map) override;

    // Queues a message; it shows after the ones before it. A few at most wait: more are dropped.
    using Notices::Show;
    void Show(std::string title, std::string detail, Tone tone) override;
    void Dismiss();  // the message on screen goes away now
    bool IsShowing() const;
    // Whether the player has been told that progress cannot be saved.
    bool ToldSaveProblem() const { return toldSave_; }

private:
    struct Message {
        std::string title, detail;
        Tone tone = Tone::Warning;
    };
    enum class Phase { Hidden, In, Held, Out };
    void WatchStore();
    void Present(const Message& m);
    void Layout();  // the message on screen, at the text size the setting gives now
    void SetDetail(const std::string& detail);
    void Place(float shown);  // 0 above the screen, 1 in place
    RectTransform* PanelRect() const;

    bool registered_ = false;
    bool toldSave_ = false;
    std::deque<Message> waiting_;
    Phase phase_ = Phase::Hidden;
    float clock_ = 0;
    float shownY_ = 0;  // the panel's place as the scene laid it out
    float titleSize_ = 50;
    float detailSize_ = 40;  // without the larger-text setting
    Message shown_;
    bool laidOutLarger_ = false;
    float lineY_[2] = {0, 0};  // the two detail lines' places
};
