#include "scenes/Registrations.h"

#include "gameplay/GameManager.h"
#include "gameplay/LevelSource.h"
#include "gameplay/Notices.h"
#include "levels/LevelsManager.h"
#include "map/Map_Manager.h"
#include "screens/NoticeBanner.h"
#include "services/AdsManager.h"
#include "services/BestRuns.h"
#include "services/SoundManager.h"

namespace {
template <class T>
class SetAside {
public:
    explicit SetAside(T*& slot) : slot_(slot), saved_(slot) { slot = nullptr; }
    ~SetAside() { slot_ = saved_; }
    SetAside(const SetAside&) = delete;
    SetAside& operator=(const SetAside&) = delete;

private:
    T*& slot_;
    T* saved_;
};
}  // namespace

// Every registration of the game; a new one must be listed here.
struct Registrations::Saved {
    SetAside<GameManager> game{GameManager::Instance};
    SetAside<LevelsManager> levels{LevelsManager::Instance};
    SetAside<LevelSource> source{LevelSource::Current};
    SetAside<SoundManager> sound{SoundManager::Instance};
    SetAside<AdsManager> ads{AdsManager::Instance};
    SetAside<Map_Manager> map{Map_Manager::Instance};
    SetAside<NoticeBanner> banner{NoticeBanner::Instance};
    SetAside<Notices> notices{Notices::Current};
    SetAside<BestRuns> bestRuns{BestRuns::Instance};
};

Registrations::Registrations() : saved_(std::make_unique<Saved>()) {}
Registrations::~Registrations() = default;
