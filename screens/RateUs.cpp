#include "screens/RateUs.h"

#include "keys/Keys.h"
#include "levels/LevelsManager.h"
#include "platform/analytics/Analytics.h"
#include "platform/core/Engine.h"
#include "platform/os/Application.h"

void RateUs::Rateus() {
    Keys::Set(prefs(), Keys::rateus, 1);
    Application& app = engine().application();
    // Only the phone build and the editor on a Windows desktop have a store page to go to.
    if (app.platform == "Phone" || app.platform == "WindowsEditor")
        app.OpenURL(storeAddress + app.identifier);
    if (LevelsManager* levels = LevelsManager::Instance)
        engine().analytics().Send("rate_us", {{"Level", levels->LevelNumber}});
}
