// Taps on buttons as a finger makes them: captured from the game, clicked once, blocked by what lies on top.
#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/Widgets.h"
#include "tests/platform/EngineFixture.h"

namespace {

// Sets up one button on one canvas and a probe that plays the part of the game. Tests queue
// touches, step a frame so that they are handled, then compare clicks with the fingers the probe
// saw.
class Buttons : public EngineFixture {
protected:
    void SetUp() override {
        LoadEmpty();
        canvas = &MakeCanvas("Canvas", 0);
        // The game's view of the fingers, read in Update.
        Probe& game = AddProbe(scene().CreateObject("Game"), "game", false);
        // Records every frame, so a finger held for two frames adds its id to fingersSeen twice.
        game.update = [this](Probe& self) {
            seenByGame.push_back(self.input().touchCount());
            for (int i = 0; i < self.input().touchCount(); ++i)
                fingersSeen.push_back(self.input().GetTouch(i).fingerId);
        };
        button = &MakeButton("Play", *canvas, {540, 480}, {400, 200});
        Step();
        // Drops the entry of the set-up frame, so the counts cover only frames stepped by the
        // test.
        seenByGame.clear();
    }
    Canvas& MakeCanvas(const std::string& name, int sortingOrder) {
        auto& c = scene().CreateObject(name).AddComponent<Canvas>();
        c.sortingOrder = sortingOrder;
        return c;
    }
    // A widget centred at a canvas point (reference units, bottom-left origin).
    GameObject& Widget(const std::string& name, GameObject& parent, Vec2 centre, Vec2 size) {
        GameObject& g = scene().CreateObject(name, &parent);
        // The offset is measured from the parent's bottom-left corner, so for a child of the
        // button the point is relative to the button and not the canvas.
        g.AddComponent<RectTransform>().Place({0, 0}, centre, size);
        return g;
    }
    GameObject& Widget(const std::string& name, Canvas& on, Vec2 centre, Vec2 size) {
        return Widget(name, on.gameObject(), centre, size);
    }
    Button& MakeButton(const std::string& name, Canvas& on, Vec2 centre, Vec2 size) {
        GameObject& g = Widget(name, on, centre, size);
        auto& image = g.AddComponent<Image>();
        auto& b = g.AddComponent<Button>();
        b.targetGraphic = &image;
        // The name is captured by copy because the handler outlives this call.
        b.onClick = [this, name] { clicks.push_back(name); };
        return b;
    }
    // The view is asked for at each call, so the same canvas point follows a change of screen
    // size.
    Vec2 Screen(Vec2 canvasPoint) const { return canvas->CanvasToScreen(canvasPoint, canvas->View()); }
    Vec2 OnButton() const { return Screen({540, 480}); }
    // The button spans 380 to 580 in height, so 1500 is far above it.
    Vec2 OffButton() const { return Screen({540, 1500}); }
    // The largest count over all frames, so a finger that leaks to the game for a single frame is
    // caught. The empty case is handled first because max_element would return end, which must not
    // be read.
    int MaxSeen() const {
        return seenByGame.empty() ? 0 : *std::max_element(seenByGame.begin(), seenByGame.end());
    }

    Canvas* canvas = nullptr;
    Button* button = nullptr;
    std::vector<std::string> clicks;
    std::vector<int> seenByGame;
    std::vector<int> fingersSeen;
};

TEST_F(Buttons, ATapOnAButtonClicksItOnceAndTheGameNeverSeesTheFinger) {
    TouchDown(0, OnButton());
    Step();
    EXPECT_TRUE(button->IsPressed());
    EXPECT_TRUE(clicks.empty()) << "a click waits for the lift";
    Step(5);
    TouchUp(0);
    Step();
    EXPECT_FALSE(button->IsPressed());
    EXPECT_EQ(clicks, (std::vector<std::string>{"Play"}));
    EXPECT_EQ(MaxSeen(), 0) << "the finger belonged to the button from the frame it went down";
    Step(5);
    EXPECT_EQ(clicks.size(), 1u);

    // Cleared so that the count below belongs to this second tap alone.
    seenByGame.clear();
    Tap(OffButton());
    EXPECT_EQ(clicks.size(), 1u);
    EXPECT_EQ(MaxSeen(), 1) << "a finger on no widget is the game's";
}

TEST_F(Buttons, TapsLandOnTheScaledLayoutOfEveryScreen) {
    // The middle size is taller in proportion than the other two, so the layout is tested on a
    // different shape as well as at different scales.
    for (auto [w, h] : {std::pair{540, 960}, {1080, 2400}, {1440, 2560}}) {
        renderer.Resize(w, h);
        clicks.clear();
        Tap(OnButton());
        EXPECT_EQ(clicks.size(), 1u) << w << "x" << h;
        Tap(OffButton());
        EXPECT_EQ(clicks.size(), 1u) << w << "x" << h;
    }
}

TEST_F(Buttons, ANonInteractableButtonNeitherClicksNorTakesTheFinger) {
    button->interactable = false;
    Tap(OnButton());
    EXPECT_TRUE(clicks.empty());
    // A button that refuses the press leaves the finger to the game, though it lies on the same
    // spot.
    EXPECT_EQ(MaxSeen(), 1);
    button->interactable = true;
    Tap(OnButton());
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(Buttons, WhatLiesOnTopDecidesWhetherATapGetsThrough) {
    // Each value names one arrangement over or under the button, built in the switch below; the
    // table says whether the tap should still reach it.
    enum class Over {
        Nothing,
        Image,
        ImageNotATarget,
        Text,
        OwnChildImage,
        ImageBehind,
        HigherCanvas,
        LowerCanvas,
        HiddenImage
    };
    struct Row {
        Over over;
        const char* what;
        bool clicks;
    };
    const Row rows[] = {
        {Over::Nothing, "nothing", true},
        {Over::Image, "an image drawn over it", false},
        {Over::ImageNotATarget, "an image that is no raycast target", true},
        {Over::Text, "a label", true},
        {Over::OwnChildImage, "the button's own icon", true},
        {Over::ImageBehind, "an image drawn before it", true},
        {Over::HigherCanvas, "a full-screen image on a canvas above", false},
        {Over::LowerCanvas, "a full-screen image on a canvas below", true},
        {Over::HiddenImage, "an inactive image over it", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A fresh scene for each row, or the cover of one row would still block the next.
        SetUp();
        switch (row.over) {
            case Over::Nothing:
                break;
            case Over::Image:
                // The cover reaches from 240 to 840 across and 180 to 780 up, so it hides the
                // whole button.
                Widget("Cover", *canvas, {540, 480}, {600, 600}).AddComponent<Image>();
                break;
            case Over::ImageNotATarget:
                Widget("Cover", *canvas, {540, 480}, {600, 600}).AddComponent<Image>().raycastTarget = false;
                break;
            case Over::Text:
                Widget("Label", *canvas, {540, 480}, {600, 600}).AddComponent<Text>().text = "Play";
                break;
            case Over::OwnChildImage:
                // (200, 100) is the middle of the 400 by 200 button, right under the finger, so
                // the tap meets the icon first and must still count for its parent.
                Widget("Icon", button->gameObject(), {200, 100}, {150, 150}).AddComponent<Image>();
                break;
            case Over::ImageBehind: {
                // Made after the button but placed before it among the canvas's children.
                GameObject& back = Widget("Back", *canvas, {540, 480}, {600, 600});
                back.AddComponent<Image>();
                // Detaching and attaching again moves the button to the end of the canvas's
                // children, after Back. Without this Back would come last and block the tap as
                // Cover does.
                button->gameObject().transform().SetParent(nullptr);
                button->gameObject().transform().SetParent(&canvas->gameObject().transform());
                break;
            }
            case Over::HigherCanvas:
            case Over::LowerCanvas: {
                // The first canvas has order 0, so 5 puts the popup above it and -5 below.
                Canvas& other = MakeCanvas("Popup", row.over == Over::HigherCanvas ? 5 : -5);
                GameObject& shade = scene().CreateObject("Shade", &other.gameObject());
                shade.AddComponent<RectTransform>().Stretch();
                shade.AddComponent<Image>();
                break;
            }
            case Over::HiddenImage: {
                GameObject& cover = Widget("Cover", *canvas, {540, 480}, {600, 600});
                cover.AddComponent<Image>();
                cover.SetActive(false);
                break;
            }
        }
        // SetUp does not empty this list, so clicks from earlier rows would be counted again.
        clicks.clear();
        Tap(OnButton());
        EXPECT_EQ(clicks.size(), row.clicks ? 1u : 0u);
    }
}

TEST_F(Buttons, OnlyAFingerLiftedOverTheButtonClicks) {
    struct Row {
        const char* what;
        std::vector<Vec2> moves;
        bool cancelled;
        bool clicks;
    };
    // Moves are canvas points, one per frame. The button covers 340 to 740 by 380 to 580, so (540,
    // 900) is off it and (560, 470) is on it; only the place of the lift decides.
    const Row rows[] = {
        {"lifted where it went down", {}, false, true},
        {"slid about on the button", {{450, 450}, {620, 520}}, false, true},
        {"slid off and lifted outside", {{540, 900}}, false, false},
        {"slid off and back", {{540, 900}, {560, 470}}, false, true},
        {"cancelled by the system", {}, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        clicks.clear();
        seenByGame.clear();
        // A finger id other than 0 shows that the button follows the finger that pressed it and
        // not just the first.
        TouchDown(3, OnButton());
        Step();
        for (Vec2 p : row.moves) {
            TouchMove(3, Screen(p));
            Step();
        }
        if (row.cancelled)
            TouchCancel(3);
        else
            TouchUp(3);
        Step();
        EXPECT_EQ(clicks.size(), row.clicks ? 1u : 0u);
        EXPECT_FALSE(button->IsPressed());
        EXPECT_EQ(MaxSeen(), 0) << "the finger stays the button's wherever it goes";
    }
}

TEST_F(Buttons, OtherFingersStayTheGames) {
    TouchDown(1, OffButton());
    TouchDown(2, OnButton());
    Step();
    TouchUp(2);
    Step();
    EXPECT_EQ(clicks.size(), 1u);
    EXPECT_EQ(std::count(fingersSeen.begin(), fingersSeen.end(), 2), 0);
    // Finger 1 stays down through both steps and is seen once in each, which makes two.
    EXPECT_EQ(std::count(fingersSeen.begin(), fingersSeen.end(), 1), 2);
}

TEST_F(Buttons, AButtonThatGoesAwayWhileHeldDoesNotClick) {
    TouchDown(0, OnButton());
    Step();
    // The button goes while the finger is still down. The lift then finds nothing to click, and
    // the finger is still kept from the game.
    scene().Destroy(button->gameObject());
    Step();
    TouchUp(0);
    Step();
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(MaxSeen(), 0);
}

TEST_F(Buttons, AClickMayEndItsOwnButtonOrScene) {
    // The handler destroys the button it was called from and asks for another scene, so the code
    // that calls it has to cope with both while the click is still being delivered.
    button->onClick = [this] {
        clicks.push_back("Play");
        scene().Destroy(button->gameObject());
        engine.scenes().LoadScene("Empty");
    };
    Tap(OnButton());
    EXPECT_EQ(clicks.size(), 1u);
    // Looked up by name because the button pointer may no longer be valid.
    EXPECT_EQ(engine.Find("Play"), nullptr);
    // Two more frames run so that a leftover reference to the old button would have a chance to
    // show.
    Step(2);
}

TEST_F(Buttons, PressableButtonsAreVisibleAndInteractable) {
    EXPECT_EQ(FindPressableButton(button->gameObject()), button);
    button->interactable = false;
    EXPECT_EQ(FindPressableButton(button->gameObject()), nullptr);
    button->interactable = true;
    // Hiding the canvas hides the button through its parent, while its own interactable flag stays
    // true.
    canvas->gameObject().SetActive(false);
    EXPECT_EQ(FindPressableButton(button->gameObject()), nullptr);
    Tap(OnButton());
    EXPECT_TRUE(clicks.empty()) << "a hidden canvas takes no taps";
    canvas->gameObject().SetActive(true);
    // Clicks without any touch. The tap on the hidden canvas added nothing, so this is the first
    // click counted.
    button->Press();
    EXPECT_EQ(clicks.size(), 1u);
}

}  // namespace
