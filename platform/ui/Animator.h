#pragma once
// Named boolean parameters that start named animations. The scene that builds a widget binds each parameter
// to what it plays (usually tweens), e.g. "playCanvas" -> slide the play panel in or out.
#include <functional>
#include <map>
#include <string>

#include "platform/core/Component.h"

class Animator : public Cloneable<Animator> {
public:
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    void Bind(const std::string& name, std::function<void(bool)> play) { bindings_[name] = std::move(play); }

private:
    std::map<std::string, bool> params_;
    std::map<std::string, std::function<void(bool)>> bindings_;
};
