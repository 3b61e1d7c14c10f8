#include "map/DailyChallenge.h"

#include <algorithm>
#include <chrono>
#include <sstream>

#include "gameplay/Notices.h"
#include "keys/Keys.h"
#include "levels/LevelFile.h"
#include "levels/TrialLevel.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/os/Application.h"
#include "platform/os/Clock.h"
#include "platform/os/Debug.h"
#include "platform/ui/Widgets.h"
#include "progress/DailyRecords.h"
#include "services/BestRuns.h"
#include "services/SoundManager.h"

namespace {
const char* const kDays[] = {"MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY", "SUNDAY"};
const char* const kHardness[] = {"EASY", "EASY", "MEDIUM", "MEDIUM", "HARD", "HARD", "HARDEST"};
}  // namespace

DailyToday& DailyToday::Of(Engine& engine) {
    for (auto& g : engine.persistentScene().Objects())
        if (!g->IsDestroyed())
            if (auto* s = g->GetComponent<DailyToday>()) return *s;
    return engine.persistentScene().CreateObject("DailyToday").AddComponent<DailyToday>();
}

DailyDate DailyChallenge::Today(Engine& engine) {
    const int64_t seconds = engine.clock().UtcSeconds();
    return DailyDateOf(static_cast<int>((seconds >= 0 ? seconds : seconds - 86399) / 86400));
}

void DailyChallenge::Start() {
    DailyToday& today = DailyToday::Of(engine());
    date_ = Today(engine());
    bool show = false;
    if (TrialLevel* trial = TrialLevel::Find(engine()); trial && trial->dailyDay >= 0 && today.away) {
        // Back from a try: its result and SHARE wait on the panel.
        date_ = DailyDateOf(trial->dailyDay);
        show = true;
    }
    today.away = false;
    if (!today.openDate.empty()) {
        if (std::optional<DailyDate> d = ParseDailyDate(today.openDate)) date_ = *d;
        today.openDate.clear();
        Show();
        return Play();
    }
    if (show) Show();
    Refresh();
}

void DailyChallenge::OnDestroy() {
    job_.reset();
}

void DailyChallenge::Update() {
    if (!job_) return;
    const bool done = StepAndShow(*job_, engine(), _dailyBar, _dailyStatus, "MAKING THE LEVEL");
    progress_ = job_->Progress();
    if (done) Finish();
}

void DailyChallenge::Show() {
    if (_dailyPanel) _dailyPanel->SetActive(true);
    // The making starts while the player reads the panel: PLAY then waits less, or not at all.
    Prepare();
    Refresh();
}

namespace {
// The kept level, when it is the one the designer of this game makes for `day` with its attempt: its wall is
// the design's, its limit and targets the shipped format's.
bool TakeKept(const std::string& kept, int day, DailyToday& today) {
    const size_t eol = kept.find('\n');
    if (eol == std::string::npos) return false;
    std::istringstream head(kept.substr(0, eol));
    std::string version, shape;
    int keptDay = -1, attempt = -1;
    if (!(head >> version >> keptDay >> attempt >> shape) || version != DailyDesignerVersion() ||
        keptDay != day || attempt < 0 || attempt >= kDailyAttempts)
        return false;
    const std::string text = kept.substr(eol + 1);
    const std::optional<DailyLevel> design = DesignDaily(DailyDateOf(day), attempt);
    const LevelFile file = ParseLevelFile(text, "the kept daily level");
    if (!design || design->shape != shape || design->grid != file.matrix || !file.limit || *file.limit < 1 ||
        !file.star3 || FindLevelFault(text, file) != LevelFault::none ||
        text != DailyLevelText(*design,
                               {*file.limit, file.star1.value_or(0), file.star2.value_or(0), *file.star3}))
        return false;
    today.day = day;
    today.text = text;
    today.shape = shape;
    today.attempt = attempt;
    return true;
}
}  // namespace

void DailyChallenge::Prepare() {
    DailyToday& today = DailyToday::Of(engine());
    if (job_ || (today.day == DailyDayNumber(date_) && !today.text.empty())) return;
    // Certified at an earlier start: the store keeps the last day made.
    if (TakeKept(Keys::Get(prefs(), Keys::DailyMade), DailyDayNumber(date_), today)) {
        Debug::Log("Daily: " + DailyDateText(date_) + " is '" + today.shape + "', design " +
                   std::to_string(today.attempt) + ", certified at an earlier start");
        return;
    }
    design_.reset();
    began_ = std::chrono::steady_clock::now();
    NextDesign();
}

void DailyChallenge::Hide() {
    SoundManager::Click();
    // A level half made goes on being made, but a closed panel opens no game.
    playWhenReady_ = false;
    if (_dailyPanel) _dailyPanel->SetActive(false);
    Refresh();
}

void DailyChallenge::Play() {
    const DailyToday& today = DailyToday::Of(engine());
    playWhenReady_ = true;
    if (today.day == DailyDayNumber(date_) && !today.text.empty()) return Begin();
    SoundManager::Click();
    Prepare();
    Refresh();
}

void DailyChallenge::NextDesign() {
    for (int attempt = design_ ? design_->attempt + 1 : 0; attempt < kDailyAttempts; ++attempt) {
        design_ = DesignDaily(date_, attempt);
        if (!design_) continue;
        const std::string text = DailyLevelText(*design_, TargetsBeforePlay(FiguresOf(design_->grid)));
        if (!makeCertifyJob) {
            job_.reset();
            return Finish();
        }
        job_ = makeCertifyJob(text);
        progress_ = 0;
        Refresh();
        return;
    }
    design_.reset();
    job_.reset();
    Notices::Tell("Daily", "NO LEVEL TODAY", "No design of this date could be won; try again tomorrow");
    Refresh();
}

void DailyChallenge::Finish() {
    const std::vector<StrongRun> runs = job_ ? job_->Runs() : std::vector<StrongRun>{};
    job_.reset();
    const bool all = std::all_of(runs.begin(), runs.end(), [](const StrongRun& r) { return r.won; });
    if (!all || !design_) {
        Debug::Log("Daily: " + DailyDateText(date_) + " design " +
                   std::to_string(design_ ? design_->attempt : -1) + " (" + (design_ ? design_->shape : "") +
                   ") not won on every seed; the next one");
        return NextDesign();
    }
    const WallFigures wall = FiguresOf(design_->grid);
    DailyToday& today = DailyToday::Of(engine());
    today.day = DailyDayNumber(date_);
    today.text =
        DailyLevelText(*design_, runs.empty() ? TargetsBeforePlay(wall) : TargetsFromPlay(wall, runs));
    today.shape = design_->shape;
    today.attempt = design_->attempt;
    Keys::Set(prefs(), Keys::DailyMade,
              DailyDesignerVersion() + " " + std::to_string(today.day) + " " + std::to_string(today.attempt) +
                  " " + today.shape + "\n" + today.text);
    Debug::Log(
        "Daily: " + DailyDateText(date_) + " is '" + today.shape + "', design " +
        std::to_string(today.attempt) + ", certified on " + std::to_string(runs.size()) + " seeds in " +
        std::to_string(static_cast<int>(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began_).count())) +
        " ms");
    Refresh();
    if (playWhenReady_) Begin();
}

void DailyChallenge::Begin() {
    SoundManager::Click();
    playWhenReady_ = false;
    DailyToday& today = DailyToday::Of(engine());
    today.away = true;
    TrialLevel& trial = TrialLevel::Begin(engine(), today.text, "Map");
    trial.dailyDay = today.day;
    engine().scenes().LoadScene("Game");
}

void DailyChallenge::WatchBestRun() {
    SoundManager::Click();
    const int day = DailyDayNumber(date_);
    if (BestRuns::Instance && BestRuns::Instance->HasDaily(day)) BestRuns::Instance->WatchDaily(day);
}

std::string DailyChallenge::ResultText() {
    const TrialLevel* trial = TrialLevel::Find(engine());
    if (!trial || trial->dailyDay != DailyDayNumber(date_) || trial->ended.empty()) return "";
    std::string text = "Rebound daily " + DailyDateText(date_) + ": ";
    if (trial->ended == "Won")
        text += std::to_string(trial->stars) + (trial->stars == 1 ? " star, " : " stars, ");
    else
        text += "not cleared, ";
    return text + std::to_string(trial->moves) + (trial->moves == 1 ? " move" : " moves");
}

void DailyChallenge::Share() {
    const std::string result = ResultText();
    if (result.empty()) return Notices::Tell("Daily", "NOTHING TO SHARE", "Play the daily level first");
    SoundManager::Click();
    const std::string text = linkBase.empty() ? result : result + " " + linkBase;
    const std::string how = engine().application().ShareText(text);
    Notices::Tell("Daily",
                  how == "shared"   ? "RESULT SHARED"
                  : how == "copied" ? "RESULT COPIED"
                                    : "NOT SHARED",
                  how.empty() ? "This device could not take the text" : result);
}

void DailyChallenge::Refresh() {
    const int day = DailyDayNumber(date_);
    const DailyRecord best = DailyRecordOf(prefs(), day);
    const int streak = DailyStreakOn(prefs(), DailyDayNumber(Today(engine())));
    if (_dailyCaption) _dailyCaption->text = std::to_string(date_.day);
    for (int s = 0; s < 3; ++s)
        if (buttonStars[s]) buttonStars[s]->gameObject().SetActive(best.played && best.stars > s);
    if (_dailyDate)
        _dailyDate->text = std::string(kDays[DailyWeekday(date_)]) + "  " + DailyDateText(date_) + "  " +
                           kHardness[DailyWeekday(date_)];
    if (_dailyBest) _dailyBest->text = best.played ? "BEST " + std::to_string(best.score) : "NOT PLAYED YET";
    for (int s = 0; s < 3; ++s)
        if (dailyStars[s]) dailyStars[s]->gameObject().SetActive(best.played && best.stars > s);
    if (_dailyStreak)
        _dailyStreak->text = streak > 0
                                 ? "STREAK " + std::to_string(streak) + (streak == 1 ? " DAY" : " DAYS")
                                 : "PLAY DAYS IN A ROW FOR A STREAK";
    if (_dailyProgress) _dailyProgress->SetActive(job_ != nullptr);
    if (_dailyStatus && !job_) _dailyStatus->text = "A NEW LEVEL EVERY DAY, THE SAME FOR EVERYONE";
    // While it is being made, PLAY is taken once: the game opens when it is ready.
    if (_dailyPlayButton) _dailyPlayButton->interactable = !(job_ && playWhenReady_);
    if (_dailyShareButton) _dailyShareButton->interactable = !ResultText().empty();
    if (_dailyWatchButton)
        _dailyWatchButton->SetActive(BestRuns::Instance && BestRuns::Instance->HasDaily(day));
}
