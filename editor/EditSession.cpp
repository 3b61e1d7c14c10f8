#include "editor/EditSession.h"

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

void EditSession::Open(EditorModel level, std::string levelId, std::string levelName, int best, Winnable w) {
    model = std::move(level);
    open = true;
    targetsSet = !levelId.empty();
    id = std::move(levelId);
    name = std::move(levelName);
    stars = best;
    winnable = w;
    saved = true;
    testing = false;
    suggestion.reset();
}

EditSession& EditSession::Of(Engine& engine) {
    for (auto& g : engine.persistentScene().Objects())
        if (!g->IsDestroyed())
            if (auto* s = g->GetComponent<EditSession>()) return *s;
    return engine.persistentScene().CreateObject("EditSession").AddComponent<EditSession>();
}
