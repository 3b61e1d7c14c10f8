#include "levels/TrialLevel.h"

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

TrialLevel* TrialLevel::Find(Engine& engine) {
    for (auto& g : engine.persistentScene().Objects())
        if (!g->IsDestroyed())
            if (auto* t = g->GetComponent<TrialLevel>()) return t;
    return nullptr;
}

TrialLevel* TrialLevel::Playing(Engine& engine) {
    TrialLevel* t = Find(engine);
    return t && t->playing ? t : nullptr;
}

TrialLevel& TrialLevel::Begin(Engine& engine, std::string text, std::string homeScene) {
    TrialLevel* t = Find(engine);
    if (!t) t = &engine.persistentScene().CreateObject("TrialLevel").AddComponent<TrialLevel>();
    t->text = std::move(text);
    t->homeScene = std::move(homeScene);
    t->playing = true;
    t->ended.clear();
    t->stars = 0;
    t->score = 0;
    t->moves = 0;
    t->dailyDay = -1;
    return *t;
}
