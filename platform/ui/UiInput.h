#pragma once
#include <cstdint>
#include <vector>

class Engine;
class Button;
class GameObject;

// Routes this frame's touches to buttons: a finger going down on an interactable button is captured by it
// (the game no longer sees it); lifting it over the same button clicks.
class UiInput {
public:
    void Process(Engine& engine);

private:
    struct Held {
        int fingerId;
        Button* button;
        uint64_t sceneSerial;
    };
    bool StillThere(Engine& engine, const Held& h) const;
    std::vector<Held> held_;
};

// The button on the named object, if that object is visible and the button interactable.
Button* FindPressableButton(const GameObject& object);
