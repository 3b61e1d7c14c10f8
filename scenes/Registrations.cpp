#include "scenes/Registrations.h"

#include <utility>

#include "gameplay/GameManager.h"
#include "gameplay/LevelSource.h"
#include "gameplay/Notices.h"
#include "levels/LevelsManager.h"
#include "map/Map_Manager.h"
#include "screens/NoticeBanner.h"
#include "services/AdsManager.h"
#include "services/BestRuns.h"
#include "services/SoundManager.h"

void OwnRegistrations::Swap() {
    std::swap(game, GameManager::Instance);
    std::swap(levels, LevelsManager::Instance);
    std::swap(source, LevelSource::Current);
    std::swap(sound, SoundManager::Instance);
    std::swap(ads, AdsManager::Instance);
    std::swap(map, Map_Manager::Instance);
    std::swap(banner, NoticeBanner::Instance);
    std::swap(notices, Notices::Current);
    std::swap(bestRuns, BestRuns::Instance);
}
