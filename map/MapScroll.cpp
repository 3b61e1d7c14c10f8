#include "map/MapScroll.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"

void MapScroll::LateUpdate() {
    Follow();
}

void MapScroll::Follow() {
    auto* rect = gameObject().GetComponent<RectTransform>();
    Camera* camera = scene().mainCamera();
    if (!rect || !camera) return;
    rect->anchoredPosition.y = baseY - camera->transform().position().y * unitsPerWorld;
}
