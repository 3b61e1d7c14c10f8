#pragma once
// Scrolls the level map by dragging one finger: the main camera moves vertically between two limits, reopens
// at the height saved when a level was last started, and stays still while any map panel is open.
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

    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void HandleTouchInput();
    void HandleMouseInput();

    // True while (or right after) the current single touch has travelled beyond the tap slop.
    bool DraggedThisTouch() const { return dragged_; }

    void Remap(const CloneMap& map) override;

private:
    void SetCameraPosition(Vec3 p);
    Vec3 CameraPosition() const;
    Vec2 UpwardsPosition(const Touch& touch) const;
    bool dragged_ = false;
};
