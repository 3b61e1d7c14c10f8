#include "screens/StartMenu.h"

#include "keys/Keys.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/os/Application.h"
#include "platform/os/Debug.h"
#include "services/SoundManager.h"

void StartMenu::Start() {
    PlayerPrefs& store = prefs();
    if (Keys::Get(store, Keys::newPlayer) == 0) {
        Keys::Set(store, Keys::Gold, kStartingGold);
        Keys::Set(store, Keys::newPlayer, 1);
    }
    engine().application().targetFrameRate = kFrameRate;
    StartCoroutine(LoadScene());
}

void StartMenu::Update() {
    if (input().GetKeyDown(Key::Escape)) engine().application().Quit();
}

Routine StartMenu::LoadScene() {
    async = engine().scenes().LoadSceneAsync("Map");
    async->allowSceneActivation = false;
    Debug::Log("start loading");
    while (!async->isDone) co_await NextFrame{};
}

void StartMenu::GoMap() {
    if (SoundManager* sound = SoundManager::Instance) sound->PlaySound();
    engine().application().AskFullScreen();
    SwitchScene();
}

void StartMenu::SwitchScene() {
    if (async) async->allowSceneActivation = true;
}
