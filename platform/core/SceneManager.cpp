/*
 * Load requests are only recorded when they are made; EndOfFrame later runs the registered builder
 * and hands the scene to the engine. A direct load waits in pending_ and is built after the
 * switch, while a background load is built first and switched in by a later call, once its
 * operation allows it.
 */
#include "platform/core/SceneManager.h"

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/os/Debug.h"

void SceneManager::Register(const std::string& name, Builder builder) {
    builders_[name] = std::move(builder);
}

bool SceneManager::LoadScene(const std::string& name) {
    if (!Has(name)) {
        Debug::Log("SceneManager: unknown scene '" + name + "'; staying in '" + ActiveSceneName() + "'");
        return false;
    }
    // A second request before EndOfFrame overwrites the first, so the last known name wins.
    pending_ = name;
    return true;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    if (!Has(name)) {
        Debug::Log("SceneManager: unknown scene '" + name + "'; staying in '" + ActiveSceneName() + "'");
        return op;  // never completes
    }
    // Drops any earlier background load; a caller still holding that load's operation never sees
    // isDone become true.
    background_ = std::make_unique<Background>();
    background_->name = name;
    background_->op = op;
    return op;
}

const std::string& SceneManager::ActiveSceneName() const {
    static const std::string none;
    return engine_.activeScene().name().empty() ? none : engine_.activeScene().name();
}

void SceneManager::EndOfFrame() {
    if (background_) {
        Background& bg = *background_;
        if (!bg.scene) {
            // Built at the end of the frame that asked; its objects wait, un-awoken, for activation.
            bg.scene = engine_.NewScene(bg.name);
            bg.scene->BeginBuilding();
            builders_[bg.name](*bg.scene);
            bg.op->progress = 0.9f;
        } else if (bg.op->allowSceneActivation && pending_.empty()) {
            // Moved out first, so background_ is already empty during the switch and a background
            // load requested meanwhile is not overwritten.
            std::unique_ptr<Background> done = std::move(background_);
            engine_.ReplaceActiveScene(std::move(done->scene), true);
            done->op->progress = 1.f;
            done->op->isDone = true;
            return;
        }
    }
    if (!pending_.empty()) {
        // Emptied before the builder and Awake run, so a LoadScene call made by either stays
        // pending for the next EndOfFrame.
        std::string name = std::move(pending_);
        pending_.clear();
        background_.reset();  // an explicit load wins over a held background load
        auto scene = engine_.NewScene(name);
        engine_.ReplaceActiveScene(std::move(scene), false);
        builders_[name](engine_.activeScene());
        engine_.activeScene().FinishBuilding();
    }
}
