// A button's icon, as the map and the game screen both switch it: the "icon" child's picture first, then the
// button's own picture.
#include "kit/ButtonIcon.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Widgets.h"
#include "tests/platform/EngineFixture.h"

namespace {

class ButtonIcon : public EngineFixture {};

Sprite Named(const char* name) {
    Sprite s;
    s.name = name;
    return s;
}

TEST_F(ButtonIcon, ReadsAndWritesTheIconChildElseTheButtonsOwnPicture) {
    struct Row {
        const char* what;
        bool iconChild;
        bool targetGraphic;  // the button's picture is its own image
        const char* shown;   // where IconOf reads and SetIcon writes: "icon" or "self"
    };
    const Row rows[] = {
        {"round button", true, true, "icon"},
        {"picture button", false, true, "self"},
        {"image without target", false, false, "self"},
        {"icon child, no target", true, false, "icon"},
    };
    for (const Row& r : rows) {
        GameObject& g = scene().CreateObject(r.what);
        auto& own = g.AddComponent<Image>();
        own.sprite = Named("self");
        auto& button = g.AddComponent<Button>();
        if (r.targetGraphic) button.targetGraphic = &own;
        Image* icon = nullptr;
        if (r.iconChild) {
            icon = &scene().CreateObject("icon", &g).AddComponent<Image>();
            icon->sprite = Named("icon");
        }
        EXPECT_EQ(IconOf(&button).name, r.shown) << r.what;
        SetIcon(&button, Named("new"));
        Image& written = std::string(r.shown) == "icon" ? *icon : own;
        EXPECT_EQ(written.sprite.name, "new") << r.what;
        if (icon && &written != icon) {
            EXPECT_EQ(icon->sprite.name, "icon") << r.what;
        }
        if (&written != &own) {
            EXPECT_EQ(own.sprite.name, "self") << r.what << ": the button's picture stays";
        }
    }
}

TEST_F(ButtonIcon, NoButtonHasNoIconAndTakesNone) {
    EXPECT_EQ(IconOf(nullptr).name, "");
    SetIcon(nullptr, Named("new"));  // nothing to write to, and no crash
}

}  // namespace
