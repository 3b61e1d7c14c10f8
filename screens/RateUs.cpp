#include "screens/RateUs.h"

#include "keys/Keys.h"
#include "kit/RatePage.h"
#include "levels/LevelsManager.h"
#include "platform/analytics/Analytics.h"
#include "platform/core/Engine.h"

void RateUs::Rateus() {
    Keys::Set(prefs(), Keys::rateus, 1);
    OpenRatePage(engine().application(), storeAddress, projectPage);
    if (LevelsManager* levels = LevelsManager::Instance)
        engine().analytics().Send("rate_us", {{"Level", levels->LevelNumber}});
}
