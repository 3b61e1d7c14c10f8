#include "map/MapCamera.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "keys/Keys.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/os/Debug.h"
#include "platform/render/Camera.h"

void MapCamera::Awake() {
    cam = scene().mainCamera();
    if (!cam) Debug::Log("MapCamera: the map has no main camera; the map will not scroll");
    const Vec3 p = CameraPosition();
    // A height that is not a number would never come back between the limits.
    float saved = Keys::Get(prefs(), Keys::Camera);
    if (!std::isfinite(saved)) saved = 0;
    SetCameraPosition({p.x, saved, p.z});
    currenPos = CameraPosition();
}

void MapCamera::Update() {
    for (GameObject* panel : {_dailyBonusPanel, _shopPanel, _playPanel, _settingsPanel})
        if (panel && panel->activeInHierarchy()) return;
    HandleTouchInput();
}

void MapCamera::LateUpdate() {
    // The frame a drag's finger lifts has already refused its tap; the next tap is a tap again.
    for (const Touch& t : input().AllTouches())
        if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) return;
    dragged_ = false;
}

Vec3 MapCamera::CameraPosition() const {
    return cam ? cam->transform().position() : Vec3{};
}

void MapCamera::SetCameraPosition(Vec3 p) {
    if (cam) cam->transform().SetPosition(p);
}

Vec2 MapCamera::UpwardsPosition(const Touch& touch) const {
    return {touch.position.x, static_cast<float>(engine().ScreenHeight()) - touch.position.y};
}

void MapCamera::HandleTouchInput() {
    // Every finger on the glass counts, including one that went down on a level button: the map is dragged
    // from anywhere.
    const auto& touches = input().AllTouches();
    if (touches.size() != 1) return;
    const Touch& touch = touches.front();
    switch (touch.phase) {
        case TouchPhase::Began: {
            startTouch = touch;
            startTouch.position = UpwardsPosition(touch);
            char line[64];
            std::snprintf(line, sizeof line, "(%.1f, %.1f)", _prevPosition.x, _prevPosition.y);
            Debug::Log(line);
            prevPos = CameraPosition();
            dragged_ = false;
            break;
        }
        case TouchPhase::Moved: {
            curPosition = UpwardsPosition(touch);
            const float travel = startTouch.position.y - curPosition.y;
            if (std::fabs(travel) > tapSlop || std::fabs(startTouch.position.x - curPosition.x) > tapSlop)
                dragged_ = true;
            currenPos = {0, travel * speed, 0};
            SetCameraPosition(prevPos + currenPos);
            break;
        }
        case TouchPhase::Ended:
            currenPos = CameraPosition();
            break;
        case TouchPhase::Stationary:
        case TouchPhase::Canceled:
            break;
    }
    if (CameraPosition().y < startMap) SetCameraPosition({0, startMap, 0});
    if (CameraPosition().y > endMap) SetCameraPosition({0, endMap, 0});
}

void MapCamera::HandleMouseInput() {
    const PointerState& pointer = input().pointer();
    const Vec2 at{pointer.position.x, static_cast<float>(engine().ScreenHeight()) - pointer.position.y};
    const bool down = input().GetMouseButton(0);
    if (down && !touched) {
        _prevPosition = at;
        prevPos = CameraPosition();
    } else if (down) {
        SetCameraPosition(prevPos + Vec3{0, (_prevPosition.y - at.y) * speed, 0});
    } else if (touched) {
        currenPos = CameraPosition();
    } else {
        SetCameraPosition(currenPos);
    }
    touched = down;
    if (CameraPosition().y < startMap) SetCameraPosition({0, startMap, 0});
    if (CameraPosition().y > endMap) SetCameraPosition({0, endMap, 0});
}

void MapCamera::Remap(const CloneMap& map) {
    _playPanel = map.Map(_playPanel);
    _settingsPanel = map.Map(_settingsPanel);
    _shopPanel = map.Map(_shopPanel);
    _dailyBonusPanel = map.Map(_dailyBonusPanel);
}
