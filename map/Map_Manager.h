#pragma once
// The level map's controller: builds the strip of level buttons from the hand-placed template buttons (the
// first strip) by repeating their layout upwards, marks the level reached last, and runs the map's play
// panel, settings panel, switches, gold counter, rate button and the way back to the start scene. Every
// widget is placed by the scene and only referenced here.
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/render/Sprite.h"

class Button;
class GameObject;
class Image;
class Text;
class MapCamera;
class RectTransform;

class Map_Manager : public Cloneable<Map_Manager, Behaviour> {
public:
    std::vector<Button*> LevelsButtons;  // the template buttons, in level order; each carries a Level
    Sprite star;
    Sprite starempty;
    Sprite lockLevel;
    Sprite levelUnlock;
    Sprite levelCurrent;
    Text* targetScore = nullptr;
    Text* levelText = nullptr;
    Image* star1 = nullptr;
    Image* star2 = nullptr;
    Image* star3 = nullptr;
    GameObject* playPanel = nullptr;     // with the animation switch "playCanvas"
    GameObject* watchBestRun = nullptr;  // on the play panel, shown when the level's best win is kept
    GameObject* settings = nullptr;
    GameObject* allLevels = nullptr;
    GameObject* _rateUsButton = nullptr;
    int currentLevel = 0;
    Text* Gold = nullptr;
    int maxLevel = 0;  // editor setting: levels to show; used up while the buttons are built
    int DuplicateTimes = 0;
    float DistanceBetweenBtn = 0;  // editor setting: from one strip to the next
    static Map_Manager* Instance;
    Sprite _soundOn, _soundOff, _musicOn, _musicOff;
    Button* _soundButton = nullptr;
    Button* _musicButton = nullptr;

    std::string storeAddress = "market://details?id=";  // build setting: the package identifier follows
    std::string projectPage;  // build setting: what the rate button opens off the phone
    // A finger that dragged the map is not a tap on the button it started on.
    MapCamera* mapCamera = nullptr;

    // The bars over the bottom and the top of the strip (scene references): a level is in view between them.
    GameObject* topBar = nullptr;
    GameObject* dock = nullptr;
    Text* reachedCaption = nullptr;  // under the dock's button that glides to the level reached
    // Editor settings: how long the map rests at the saved height before gliding to the level reached, and
    // the canvas units kept clear round a level shown that way (its stars hang below it).
    float focusDelay = 0.35f;
    float focusMargin = 40;

    // Strip pieces that only decorate (the path's dots); drawn only near the view, like the buttons.
    std::vector<GameObject*> scenery;
    // Canvas units beyond the view's top and bottom where buttons are still drawn; below 0, one view's
    // height.
    float cullMargin = -1;

    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

    // Points a level button's tap at OnClickLevels with the button itself.
    void BindLevelButton(GameObject& button);
    // Every level button, level 1 first (filled when the map starts).
    const std::vector<GameObject*>& Buttons() const { return buttons_; }

    void OnClickLevels(GameObject& level);
    void ClosePlay();
    void WatchBestRun();
    void ShowCloseSettings();
    void SoundClick();
    void MusicClick();
    void GoToStart();
    void PlayGame();
    void RateUs();
    // The dock's button: the map glides to the level reached.
    void ShowCurrentLevel();

    // The button marked as the level reached (nullptr before the map starts or without buttons).
    GameObject* MarkedButton() const { return marked_; }
    // Whether the button, at its full size, lies between the bars with the margin round it.
    bool InView(GameObject& button);
    // The camera height that puts the button midway between the bars (not yet kept to the limits).
    float HeightShowing(GameObject& button);

    // The icon a switch shows: the image on its child "icon", else its own image.
    static Sprite IconOf(const Button* button);

private:
    // The pieces of Start: the level reached (copied on from "CurrentLevel" when that is further), the
    // template strip, the strips repeated above it, the mark on the level reached, the culling order.
    int LevelReached(PlayerPrefs& store, int cur);
    void TakeTemplateButtons();
    void RepeatStrips();
    void MarkReached(int last);
    void SortForCulling();
    void Click();
    static void SetIcon(Button* button, const Sprite& icon);
    void Cull();
    void NudgeLockedAt(Vec2 screenPoint);
    // The strip's canvas scale and a widget's screen rectangle, the strip placed for the camera as it is now.
    float Scale();
    Rect ScreenRectOf(GameObject& widget);
    std::vector<GameObject*> buttons_;
    GameObject* marked_ = nullptr;
    bool registered_ = false;
    // Buttons and scenery by height on the strip; only [liveBegin_, liveEnd_) is drawn, so a frame's cost
    // follows what the view shows, not how many levels there are.
    struct Culled {
        float y;
        RectTransform* rect;
    };
    std::vector<Culled> culled_;
    size_t liveBegin_ = 0, liveEnd_ = 0;
};
