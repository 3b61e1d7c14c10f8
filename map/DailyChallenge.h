#pragma once
// The level of the day on the map: the dock's DAILY button (the date and the best so far), and its panel,
// which makes the day's level, has the strong player certify it on the spot a slice a frame (the map keeps
// drawing), and plays it as a trial: no booster spent, nothing unlocked, its records kept apart. A design the
// strong player cannot win on every seed gives way to the date's next one, so everyone gets the same level.
#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "levels/CertifyJob.h"
#include "levels/DailyLevel.h"
#include "platform/core/Behaviour.h"

class Button;
class GameObject;
class Image;
class Text;

// The day's certified level, kept among the objects that outlive scenes: a second try, or the map after
// play, does not make it again.
class DailyToday : public Cloneable<DailyToday> {
public:
    int day = -1;          // days since 1970-01-01
    std::string text;      // the certified level; "" until certified
    std::string shape;     // the drawing it was made from
    int attempt = 0;       // designs the certification turned down before it
    std::string openDate;  // --daily: the date whose level opens at once when the map shows
    bool away = false;     // its game was opened: the map shows the panel when it comes back
    static DailyToday& Of(Engine& engine);
};

class DailyChallenge : public Cloneable<DailyChallenge, Behaviour> {
public:
    // Settings, set by the scene.
    CertifyJobMaker makeCertifyJob;
    int certifySeeds = 4;
    std::string linkBase;  // the game's address for the result's text; "" gives the text alone
    GameObject* _dailyPanel = nullptr;
    Text* _dailyCaption = nullptr;        // on the dock's button: the day of the month
    std::array<Image*, 3> buttonStars{};  // under it: the day's best
    Text* _dailyDate = nullptr;
    Text* _dailyBest = nullptr;
    Text* _dailyStreak = nullptr;
    Text* _dailyStatus = nullptr;
    Image* _dailyBar = nullptr;  // filled as the certification goes
    GameObject* _dailyProgress = nullptr;
    Button* _dailyPlayButton = nullptr;
    Button* _dailyShareButton = nullptr;
    GameObject* _dailyWatchButton = nullptr;  // shown when the day's best win is kept
    std::array<Image*, 3> dailyStars{};

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void Show();
    void Hide();
    void Play();          // makes and certifies the level first when it has not been
    void Share();         // the day's result as a short text, with the game's address
    void WatchBestRun();  // the day's best win, shown by the front end

    DailyDate Date() const { return date_; }
    bool Preparing() const { return job_ != nullptr; }
    float PrepareProgress() const { return progress_; }
    // "Rebound daily 2027-01-04: 2 stars, 31 moves"; "" before the day's level was played.
    std::string ResultText();
    // Today in UTC by the game's clock.
    static DailyDate Today(Engine& engine);

    // Certification a screen frame: game frames and the strong player's look-aheads, at most so many, within
    // this much time.
    static constexpr int kSliceFrames = 600;
    static constexpr double kSliceMs = 7.5;
    // Where frames take no time (Application::realTime), game frames a screen frame.
    static constexpr int kCountedFrames = 120;

private:
    void Refresh();
    void Prepare();  // makes and certifies the date's level unless it is under way or done
    void NextDesign();
    void Finish();
    void Begin();

    DailyDate date_;
    std::optional<DailyLevel> design_;
    std::shared_ptr<CertifyJob> job_;  // shared only so the controller can be copied as a component
    bool playWhenReady_ = false;
    float progress_ = 0;
    std::chrono::steady_clock::time_point began_;  // of the making, for the log
};
