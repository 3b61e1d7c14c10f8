#pragma once
// Scrolls the level map by dragging one finger: the main camera moves vertically between two limits, reopens
// at the height saved when a level was last started, and stays still while any map panel is open. A drag let
// go with speed flings on, slowing by friction and braking softly into a limit; the map can also glide to a
// height of its own (to show the level reached). A finger going down stops either.
#include <deque>
#include "platform/core/Behaviour.h"

#include "platform/core/Math.h"
#include "platform/input/InputEvents.h"

class Camera;
class GameObject;

class MapCamera : public Cloneable<MapCamera, Behaviour> {
public:
    float startMap = 0;  // editor setting: lowest camera height
    float endMap = 0;    // editor setting: highest camera height
    Touch startTouch;    // positions here are screen pixels with y growing upwards
    Touch curTouch;
    Vec2 _prevPosition;
    Vec2 curPosition;
    bool touched = false;
    Vec3 currenPos;
    Vec3 prevPos;
    Camera* cam = nullptr;
    float speed = 0.1f;  // editor setting: world units of camera travel per pixel of finger travel
    GameObject* _playPanel = nullptr;
    GameObject* _settingsPanel = nullptr;
    GameObject* _shopPanel = nullptr;
    GameObject* _dailyBonusPanel = nullptr;

    // Fingers travelling less than this many pixels still tap the button they went down on.
    float tapSlop = 24;
    // The fling: speed lost per second (a share of it), the braking (world units per second squared) that
    // brings it to rest at a limit, and the speeds (world units per second) below which a release does not
    // fling and a fling ends, and above which none goes.
    float friction = 2.5f;
    float limitBraking = 9000;
    float minFling = 250;
    float stopSpeed = 12;
    float maxFling = 9000;

    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void HandleTouchInput();
    void HandleMouseInput();

    // Whether one of the four panels is shown, which holds the map.
    bool PanelOpen() const;
    // True while (or right after) the current single touch has travelled beyond the tap slop.
    bool DraggedThisTouch() const { return dragged_; }

    // Glides to `height` (kept within the limits) after `delay` seconds, easing in and out.
    void GlideTo(float height, float delay = 0);
    bool Gliding() const { return glide_.active; }
    float FlingSpeed() const { return fling_; }  // world units per second; 0 when not flinging
    void Stop();                                 // ends a glide or a fling where the map is

    void Remap(const CloneMap& map) override;

private:
    void SetCameraPosition(Vec3 p);
    Vec3 CameraPosition() const;
    Vec2 UpwardsPosition(const Touch& touch) const;
    void Coast(float dt);
    float ReleaseSpeed() const;
    bool dragged_ = false;
    struct Sample {
        double time;
        float height;
    };
    std::deque<Sample> recent_;  // the camera's heights over the last moments of a drag
    float fling_ = 0;
    struct Glide {
        bool active = false;
        float from = 0, to = 0, wait = 0, elapsed = 0, seconds = 0;
    } glide_;
};
