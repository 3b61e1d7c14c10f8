#include "map/MapCamera.h"

#include <algorithm>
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
#include "platform/tween/Tweens.h"

namespace {
// How far back the speed of a released drag is measured.
constexpr double kReleaseWindow = 0.08;
}  // namespace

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
    // An open panel holds a glide or a fling where it is, to go on when the panel closes.
    if (PanelOpen()) return;
    const auto& touches = input().AllTouches();
    for (const Touch& t : touches)
        if (t.phase == TouchPhase::Began) Stop();
    HandleTouchInput();
    if (touches.empty()) Coast(time().deltaTime);
}

bool MapCamera::PanelOpen() const {
    for (GameObject* panel : {_dailyBonusPanel, _shopPanel, _playPanel, _settingsPanel})
        if (panel && panel->activeInHierarchy()) return true;
    return false;
}

void MapCamera::Stop() {
    glide_.active = false;
    fling_ = 0;
}

void MapCamera::GlideTo(float height, float delay) {
    fling_ = 0;
    glide_ = {};
    glide_.active = true;
    glide_.to = Clamp(height, startMap, std::max(startMap, endMap));
    glide_.wait = std::max(0.f, delay);
    glide_.seconds = -1;  // measured when it sets off, from where the map is then
}

void MapCamera::Coast(float dt) {
    Vec3 p = CameraPosition();
    if (glide_.active) {
        if (glide_.wait > 0) {
            glide_.wait -= dt;
            return;
        }
        if (glide_.seconds < 0) {
            glide_.from = p.y;
            // Longer for a longer way, but never a wait: a screen's height takes about half a second.
            glide_.seconds = Clamp(0.3f + std::fabs(glide_.to - glide_.from) / 2500.f, 0.35f, 1.1f);
        }
        glide_.elapsed += dt;
        const float t = std::min(1.f, glide_.elapsed / glide_.seconds);
        p.y = glide_.from + (glide_.to - glide_.from) * ApplyEase(Ease::InOutSine, t);
        SetCameraPosition(p);
        if (t >= 1) glide_.active = false;
        return;
    }
    if (fling_ == 0) return;
    fling_ *= std::exp(-friction * dt);
    // Never faster than what the braking can still bring to rest before the limit ahead.
    const float top = std::max(startMap, endMap);
    const float room = std::max(0.f, fling_ > 0 ? top - p.y : p.y - startMap);
    const float cap = std::sqrt(2 * limitBraking * room);
    if (std::fabs(fling_) > cap) fling_ = fling_ > 0 ? cap : -cap;
    p.y = Clamp(p.y + fling_ * dt, startMap, top);
    SetCameraPosition(p);
    currenPos = p;
    if (std::fabs(fling_) < stopSpeed || p.y == startMap || p.y == top) fling_ = 0;
}

float MapCamera::ReleaseSpeed() const {
    if (recent_.size() < 2) return 0;
    const Sample& first = recent_.front();
    const Sample& last = recent_.back();
    const double span = last.time - first.time;
    if (span <= 0) return 0;
    return static_cast<float>((last.height - first.height) / span);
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
            recent_.clear();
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

    // The last moments of the drag, so a release can carry its speed on; a finger that rested before
    // lifting carries none. The speed is measured from one move to another: a single jump has none.
    if (touch.phase == TouchPhase::Moved || touch.phase == TouchPhase::Stationary) {
        const double now = time().time;
        recent_.push_back({now, CameraPosition().y});
        while (recent_.size() > 2 && now - recent_[1].time >= kReleaseWindow) recent_.pop_front();
    }
    if (touch.phase == TouchPhase::Ended && dragged_) {
        const float v = ReleaseSpeed();
        if (std::fabs(v) >= minFling) fling_ = Clamp(v, -maxFling, maxFling);
    }
    if (touch.phase == TouchPhase::Canceled) recent_.clear();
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
