// Recorded runs: the autoplayer's games replay to the same end, a replay that parts from its recording is
// caught, damaged or cut files are refused, and the data folder keeps only so many runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include <nlohmann/json.hpp>

#include "app/HeadlessRunner.h"
#include "app/Replay.h"
#include "app/ReplayRunner.h"
#include "app/StateDump.h"
#include "gameplay/GameManager.h"
#include "keys/Keys.h"
#include "levels/DailyLevel.h"
#include "map/Map_Manager.h"
#include "platform/audio/Mixer.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/headless/SoftwareRenderer.h"
#include "platform/os/Debug.h"
#include "platform/render/Renderer.h"
#include "scenes/AutoPlayer.h"
#include "scenes/GameApp.h"
#include "screens/UiManager.h"
#include "tests/ScratchDir.h"

namespace {
constexpr int kW = 1080, kH = 1920;
constexpr int kMaxFrames = 6000;

class ReplayTest : public testing::Test {
protected:
    ReplayTest() { Debug::SetQuiet(true); }
    ~ReplayTest() override { Debug::SetQuiet(false); }

    // The casual autoplayer's game of `level` with `seed`, recorded until it ends.
    Recording Record(int level, uint64_t seed, const std::string& dataDir = "") {
        GameConfig config = GameConfig::Bare(REBOUND_DATA_DIR);
        config.dataDir = dataDir;
        config.seed = seed;
        config.level = level;
        config.firstScene = "Game";
        NullRenderer renderer{kW, kH};
        RecordingMixer mixer;
        GameApp app(config, renderer, mixer);
        Recorder recorder;
        std::vector<PlayerPrefs::Entry> before = app.prefs().All();
        app.Boot();
        EXPECT_TRUE(BeginRecording(recorder, app, config, before, kW, kH));
        AutoPlayer player;
        for (int i = 0; i < kMaxFrames && !recorder.Finished(); ++i) {
            InputFrame frame;
            player.Fill(app.engine(), frame);
            app.Frame(1.f / 60.f, recorder.Take(1.f / 60.f, frame, kW, kH), false);
            recorder.AfterFrame(app);
        }
        recorder.Cut(app);
        return recorder.Result();
    }
    // What the replay said: nullopt when it played the whole recording as recorded.
    std::optional<std::string> Replay(const Recording& r, const std::string& resources = REBOUND_DATA_DIR) {
        ReplayPlayer player(r);
        NullRenderer renderer{r.screenW, r.screenH};
        RecordingMixer mixer;
        GameConfig base = GameConfig::Bare(resources);
        GameApp app(ReplayConfig(r, base), renderer, mixer);
        player.Restore(app);
        app.Boot();
        player.Start(app);
        while (!player.Done()) {
            app.Frame(player.NextDt(), player.NextInput(r.screenW, r.screenH), false);
            if (auto m = player.AfterFrame(app)) return m;
        }
        return std::nullopt;
    }
};

TEST_F(ReplayTest, AutoplayedRunsReplayToTheirRecordedEnd) {
    struct Row {
        int level;
        uint64_t seed;
    };
    ScratchDir dir("replay-data");
    for (const Row& row : {Row{1, 4}, Row{2, 9}, Row{5, 1}, Row{3, 2}}) {
        SCOPED_TRACE("level " + std::to_string(row.level) + " seed " + std::to_string(row.seed));
        // The last run keeps a data folder, as a player's game does.
        const Recording r = Record(row.level, row.seed, row.level == 3 ? dir.Path() : "");
        EXPECT_TRUE(r.endState == "Won" || r.endState == "Lose") << r.endState;
        const std::string bytes = EncodeRecording(r);
        // A level's run is a few kilobytes: the autoplayer moves its finger every frame, a few bytes each
        // (3.1-3.4 a frame in these runs, the longest 4,070 frames).
        EXPECT_LT(bytes.size(), 7 * r.frames.size() / 2 + 1000) << r.frames.size() << " frames";
        EXPECT_LT(bytes.size(), 16000u);
        std::string error;
        std::optional<Recording> back = DecodeRecording(bytes, error);
        ASSERT_TRUE(back) << error;
        EXPECT_EQ(back->frames, r.frames);
        EXPECT_EQ(back->digests, r.digests);
        EXPECT_EQ(back->prefs.size(), r.prefs.size());
        EXPECT_EQ(Replay(*back), std::nullopt);
    }
}

// A run kept by an earlier build, on its own copy of the level: what a digest covers is fixed apart from the
// state dump, so the dump may grow and a player's kept best runs still replay. A change of the game's own
// rules fails this too, as it fails every kept run: such a change bumps the recording's version.
TEST_F(ReplayTest, ARunKeptByAnEarlierBuildStillReplays) {
    const std::string data = REBOUND_DATA_DIR;
    const std::string dir = data.substr(0, data.find_last_of('/')) + "/tests/app/kept-run";
    std::ifstream in(dir + "/level1-won.replay", std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    std::string error;
    std::optional<Recording> r = DecodeRecording(bytes, error);
    ASSERT_TRUE(r) << error;
    EXPECT_EQ(r->endState, "Won");
    EXPECT_EQ(Replay(*r, dir), std::nullopt);
}

TEST_F(ReplayTest, AReplayThatPartsFromItsRecordingSaysWhere) {
    Recording r = Record(1, 4);
    ASSERT_GT(r.frames.size(), 400u);
    // The paddle's finger held elsewhere from frame 301 on: the game goes another way from there.
    for (size_t i = 300; i < r.frames.size(); ++i)
        for (ReplayTouch& t : r.frames[i].touches) t.x = 200;
    std::optional<std::string> m = Replay(r);
    ASSERT_TRUE(m);
    EXPECT_NE(m->find("diverged"), std::string::npos) << *m;
    // Digests are every 30 frames; the paddle takes a moment to follow the finger away.
    EXPECT_TRUE(m->find("between frame 300 and frame 330") != std::string::npos ||
                m->find("between frame 330 and frame 360") != std::string::npos)
        << *m;
}

TEST_F(ReplayTest, DamagedOrCutRecordingsAreRefused) {
    const std::string bytes = EncodeRecording(Record(1, 4));
    std::string error;
    for (size_t n = 0; n < bytes.size(); ++n) {
        EXPECT_FALSE(DecodeRecording(std::string_view(bytes).substr(0, n), error)) << "cut at " << n;
        EXPECT_FALSE(error.empty());
    }
    for (size_t i = 0; i < bytes.size(); i += 7) {
        std::string damaged = bytes;
        damaged[i] = static_cast<char>(damaged[i] ^ 0x5a);
        EXPECT_FALSE(DecodeRecording(damaged, error)) << "byte " << i;
    }
    struct Row {
        std::string bytes;
        const char* says;
    };
    std::string otherVersion = bytes;
    otherVersion[4] = 9;
    for (const Row& row : {Row{"hello world", "not a replay"}, Row{otherVersion, "version 9"},
                           Row{bytes.substr(0, bytes.size() / 2), "cut short"}}) {
        EXPECT_FALSE(DecodeRecording(row.bytes, error));
        EXPECT_NE(error.find(row.says), std::string::npos) << error;
    }
}

TEST_F(ReplayTest, AScreenLargerThanARecordingHoldsIsRefusedAndNeverRecorded) {
    // A small file must not make the game draw its art for a screen of gigabytes.
    const Recording won = Record(1, 4);
    struct Row {
        int w, h;
        bool fits;
    };
    const Row rows[] = {{1080, 1920, true},    {8192, 4608, true},  {4608, 8192, true}, {1, 1, true},
                        {16384, 16384, false}, {8192, 8192, false}, {8193, 100, false}, {100, 8193, false},
                        {0, 1920, false},      {1080, 0, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.w) + " x " + std::to_string(row.h));
        Recording r = won;
        r.screenW = row.w;
        r.screenH = row.h;
        std::string error;
        EXPECT_EQ(DecodeRecording(EncodeRecording(r), error).has_value(), row.fits) << error;
        if (!row.fits) {
            EXPECT_NE(error.find("more than a recording may hold"), std::string::npos) << error;
        }

        GameConfig config = GameConfig::Bare(REBOUND_DATA_DIR);
        config.firstScene = "Game";
        NullRenderer renderer{kW, kH};
        RecordingMixer mixer;
        GameApp app(config, renderer, mixer);
        app.Boot();
        Recorder recorder;
        EXPECT_EQ(BeginRecording(recorder, app, config, {}, row.w, row.h), row.fits);
        EXPECT_EQ(recorder.Recording(), row.fits);
    }
}

TEST_F(ReplayTest, AChangedLevelIsRefused) {
    ScratchDir dir("replay-level");
    std::filesystem::create_directories(dir / "levels");
    std::filesystem::copy_file(std::string(REBOUND_DATA_DIR) + "/levels/1.txt", dir / "levels/1.txt");
    Recording r;
    r.level = 1;
    r.levelHash = *LevelHash(dir.Path(), 1);
    EXPECT_EQ(ReplayPlayer(r).Problem(dir.Path()), "");
    std::ofstream(dir / "levels/1.txt", std::ios::app) << "\n";
    EXPECT_NE(ReplayPlayer(r).Problem(dir.Path()).find("has changed"), std::string::npos);
    r.level = 2;
    EXPECT_NE(ReplayPlayer(r).Problem(dir.Path()).find("not among"), std::string::npos);
}

TEST_F(ReplayTest, TheDataFolderKeepsTheLastRunsAndEachLevelsBestWin) {
    ScratchDir dir("replay-keep");
    std::string error;
    std::vector<std::string> paths;
    for (int i = 1; i <= ReplayStore::kKeptRuns + 5; ++i) {
        Recording r;
        r.level = 3;
        r.endState = i % 2 ? "Won" : "Lose";
        r.score = i == 7 ? 5000 : 10 * i;  // the seventh is the best win
        r.digests = {0};
        paths.push_back(ReplayStore::Keep(dir.Path(), r, error));
        ASSERT_FALSE(paths.back().empty()) << error;
    }
    size_t runs = 0;
    for (const auto& e : std::filesystem::directory_iterator(ReplayStore::Folder(dir.Path())))
        runs += e.path().filename().string().rfind("run-", 0) == 0;
    EXPECT_EQ(runs, static_cast<size_t>(ReplayStore::kKeptRuns));
    for (size_t i = 0; i < paths.size(); ++i)
        EXPECT_EQ(std::filesystem::exists(paths[i]), i >= 5) << paths[i];
    std::ifstream in(ReplayStore::BestPath(dir.Path(), 3), std::ios::binary);
    std::string best((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::optional<Recording> kept = DecodeRecording(best, error);
    ASSERT_TRUE(kept) << error;
    EXPECT_EQ(kept->score, 5000);
    EXPECT_EQ(kept->endState, "Won");
    for (const char* stray : {"best-07.replay", "best-x.replay", "best-4.txt", "b"})
        std::ofstream(ReplayStore::Folder(dir.Path()) + "/" + stray) << "x";
    EXPECT_EQ(ReplayStore::BestLevels(dir.Path()), std::vector<int>{3}) << "only the names the store gives";
}

// A daily run names its day and design and carries the text it played: it reads back as written, is kept as
// that day's best win apart from the levels' (a month of days at most), and is refused once the designer
// makes another wall for its day and design, or when its text is not the one its hash names.
TEST_F(ReplayTest, ADailyRunIsKeptByItsDayAndRefusedOnceTheDesignerMovesOn) {
    const DailyDate date{2027, 1, 4};
    std::optional<DailyLevel> design = DesignDaily(date, 0);
    ASSERT_TRUE(design);
    Recording r;
    r.dailyDay = DailyDayNumber(date);
    r.level = 0;
    r.levelText = DailyLevelText(*design, TargetsBeforePlay(FiguresOf(design->grid)));
    r.levelHash = HashBytes(r.levelText);
    r.endState = "Won";
    r.score = 900;
    r.digests = {7};
    std::string error;
    const std::string bytes = EncodeRecording(r);
    EXPECT_EQ(bytes[4], Recording::kVersion);
    std::optional<Recording> back = DecodeRecording(bytes, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->dailyDay, r.dailyDay);
    EXPECT_EQ(back->levelText, r.levelText);
    EXPECT_EQ(ReplayPlayer(*back).Problem(REBOUND_DATA_DIR), "");
    Recording shipped;
    shipped.digests = {1};
    EXPECT_EQ(EncodeRecording(shipped)[4], Recording::kShippedVersion)
        << "older games still read a level's run";

    struct Row {
        const char* name;
        void (*change)(Recording&);
        const char* says;
    };
    const Row rows[] = {
        {"another design of the day", [](Recording& x) { x.dailyAttempt = 1; }, "has changed since"},
        {"another day", [](Recording& x) { ++x.dailyDay; }, "has changed since"},
        {"a text its hash does not name", [](Recording& x) { x.levelText += "\n"; }, "is damaged"},
    };
    for (const Row& row : rows) {
        Recording changed = r;
        row.change(changed);
        EXPECT_NE(ReplayPlayer(changed).Problem(REBOUND_DATA_DIR).find(row.says), std::string::npos)
            << row.name;
    }

    ScratchDir dir("replay-daily");
    for (int i = 0; i < ReplayStore::kKeptDailyDays + 3; ++i) {
        Recording day = r;
        day.dailyDay = r.dailyDay + i;
        ASSERT_FALSE(ReplayStore::Keep(dir.Path(), day, error).empty()) << error;
    }
    const std::vector<int> days = ReplayStore::DailyBestDays(dir.Path());
    ASSERT_EQ(days.size(), static_cast<size_t>(ReplayStore::kKeptDailyDays));
    EXPECT_EQ(days.front(), r.dailyDay + 3) << "the oldest days go";
    EXPECT_TRUE(ReplayStore::BestLevels(dir.Path()).empty()) << "a daily win is no level's best";
    EXPECT_EQ(ReplayStore::DailyBestPath(dir.Path(), r.dailyDay + 3),
              ReplayStore::Folder(dir.Path()) + "/daily-2027-01-07.replay");

    // The panel offers a day's run only while it is a run of what the designer makes for that day.
    ScratchDir shelf("replay-daily-shelf");
    GameConfig config = GameConfig::Bare(REBOUND_DATA_DIR);
    config.dataDir = shelf.Path();
    KeptRuns kept(config);
    EXPECT_FALSE(kept.HasDaily(r.dailyDay));
    ASSERT_FALSE(ReplayStore::Keep(shelf.Path(), r, error).empty()) << error;
    EXPECT_TRUE(kept.HasDaily(r.dailyDay));
    Recording moved = r;
    moved.dailyDay = r.dailyDay + 1;  // its wall is not what the designer makes for that day
    ASSERT_FALSE(ReplayStore::Keep(shelf.Path(), moved, error).empty()) << error;
    EXPECT_FALSE(kept.HasDaily(moved.dailyDay));
}

// The map offers the best win kept in the data folder and nothing else; showing it plays the run in a game
// of its own that leaves the map's game, its store and its registrations as they were.
TEST_F(ReplayTest, TheMapOffersTheKeptBestWinAndShowingItChangesNothing) {
    ScratchDir dir("replay-watch");
    Recording won = Record(1, 3);
    ASSERT_EQ(won.endState, "Won");
    std::string error;
    ASSERT_FALSE(ReplayStore::Keep(dir.Path(), won, error).empty()) << error;

    GameConfig config = GameConfig::Bare(REBOUND_DATA_DIR);
    config.dataDir = dir.Path();
    config.firstScene = "Map";
    NullRenderer renderer{kW, kH};
    RecordingMixer mixer;
    GameApp app(config, renderer, mixer);
    KeptRuns kept(config);
    ASSERT_EQ(BestRuns::Instance, &kept);
    EXPECT_TRUE(kept.Has(1));
    EXPECT_FALSE(kept.Has(2));
    app.Boot();
    app.Frame(1.f / 60, {}, false);
    Map_Manager* map = Map_Manager::Instance;
    ASSERT_TRUE(map && map->watchBestRun);
    for (int level : {2, 1}) {
        map->OnClickLevels(*map->Buttons().at(static_cast<size_t>(level - 1)));
        EXPECT_EQ(map->watchBestRun->activeSelf(), level == 1) << "level " << level;
    }
    map->WatchBestRun();
    const std::string path = kept.TakeRequest();
    EXPECT_EQ(path, ReplayStore::BestPath(dir.Path(), 1));
    EXPECT_EQ(kept.TakeRequest(), "") << "a request is taken once";

    const std::vector<PlayerPrefs::Entry> before = app.prefs().All();
    WatchHeadless(path, config);
    EXPECT_EQ(Map_Manager::Instance, map);
    EXPECT_EQ(BestRuns::Instance, &kept);
    EXPECT_EQ(app.engine().activeScene().name(), "Map");
    const std::vector<PlayerPrefs::Entry> after = app.prefs().All();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
        const PlayerPrefs::Entry &a = after[i], &b = before[i];
        EXPECT_TRUE(a.key == b.key && a.i == b.i && a.f == b.f && a.s == b.s) << a.key;
    }
    app.Frame(1.f / 60, {}, false);  // the map plays on
}

// A level opened again from its result screen (Next, Retry) is a run of its own, recorded from the keys the
// level opened on: the win before it moved CurrentLevel and spent the booster bought for it, so the keys of
// the first level would replay another game. Each run kept tells the front end that files were written.
TEST_F(ReplayTest, ARunOpenedByNextOrRetryReplaysFromTheKeysItOpenedOn) {
    ScratchDir dir("replay-next");
    GameConfig config = GameConfig::Bare(REBOUND_DATA_DIR);
    config.dataDir = dir.Path();
    config.level = 1;
    config.seed = 3;
    std::vector<std::string> ends;
    {  // the game is gone before the replays, which register games of their own
        NullRenderer renderer{kW, kH};
        RecordingMixer mixer;
        GameApp app(config, renderer, mixer);
        app.prefs().SetInt("Paddle", 1);  // bought for the first level, spent by it
        // A browser copies its folder to its own storage when told: each kept run must tell it, once it is
        // on disk.
        std::vector<size_t> toldWith;
        app.application().SetFilesWritten([&] {
            size_t files = 0;
            for (const auto& e : std::filesystem::directory_iterator(ReplayStore::Folder(dir.Path())))
                files += e.path().filename().string().rfind("run-", 0) == 0;
            toldWith.push_back(files);
        });
        RunRecorder runs(app, config);
        app.Boot();
        AutoPlayer player;
        std::string last;
        auto frame = [&](const InputFrame& in) {
            app.Frame(1.f / 60, runs.Before(1.f / 60, in, kW, kH), false);
            runs.After();
        };
        for (int i = 0; i < 6 * kMaxFrames && ends.size() < 3; ++i) {
            InputFrame in;
            player.Fill(app.engine(), in);
            frame(in);
            const std::string state = GameStateNow(app);
            if (state != last && (state == "Won" || state == "Lose")) {
                ends.push_back(state);
                // A moment on the result screen, then Next after the first win, Retry (or again) after that.
                for (int f = 0; f < 120; ++f) frame({});
                auto* ui = dynamic_cast<UiManager*>(GameManager::Instance->uiManager);
                ASSERT_TRUE(ui);
                if (ends.size() == 1)
                    ui->NextLevel();
                else if (state == "Won")
                    ui->RetryLevel();
                else
                    ui->AgainLevel();
            }
            last = state;
        }
        EXPECT_EQ(toldWith, (std::vector<size_t>{1, 2, 3}));
    }
    ASSERT_EQ(ends.size(), 3u);
    ASSERT_EQ(ends[0], "Won");
    std::vector<std::string> kept;
    for (const auto& e : std::filesystem::directory_iterator(ReplayStore::Folder(dir.Path())))
        if (e.path().filename().string().rfind("run-", 0) == 0) kept.push_back(e.path().string());
    std::sort(kept.begin(), kept.end());
    ASSERT_GE(kept.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        std::string error;
        std::optional<ReplayPlayer> loaded = LoadReplay(kept[i], REBOUND_DATA_DIR, error);
        ASSERT_TRUE(loaded) << kept[i] << ": " << error;
        EXPECT_EQ(loaded->recording().level, i == 0 ? 1 : 2) << kept[i];
        EXPECT_EQ(loaded->recording().endState, ends[i]) << kept[i];
        EXPECT_EQ(Replay(loaded->recording()), std::nullopt) << kept[i] << " (" << ends[i] << ")";
    }
}

// The run under way is on disk every few seconds; when the process dies with it, the next start keeps it
// beside the log as the crash's recording, which replays to where the run stood.
TEST_F(ReplayTest, ARunCutShortByACrashIsKeptAtTheNextStart) {
    ScratchDir dir("replay-crash");
    GameConfig config = GameConfig::Bare(REBOUND_DATA_DIR);
    config.dataDir = dir.Path();
    config.level = 2;
    config.seed = 5;
    const std::string unfinished = ReplayStore::UnfinishedPath(dir.Path());
    const std::string crash = ReplayStore::CrashPath(dir.Path());
    std::string left;  // what a process that died here would have left
    {
        NullRenderer renderer{kW, kH};
        RecordingMixer mixer;
        GameApp app(config, renderer, mixer);
        RunRecorder runs(app, config);
        app.Boot();
        AutoPlayer player;
        for (int i = 0; i < RunRecorder::kUnfinishedEvery * 3 / 2; ++i) {
            InputFrame frame;
            player.Fill(app.engine(), frame);
            app.Frame(1.f / 60, runs.Before(1.f / 60, frame, kW, kH), false);
            runs.After();
        }
        ASSERT_TRUE(runs.recorder().Recording()) << "the level is still being played";
        std::ifstream in(unfinished, std::ios::binary);
        left.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        ASSERT_FALSE(left.empty()) << "the run under way is on disk";
    }
    EXPECT_FALSE(std::filesystem::exists(unfinished)) << "a run ended by the front end is kept, not left";
    EXPECT_FALSE(std::filesystem::exists(crash));

    std::ofstream(unfinished, std::ios::binary) << left;  // the process died instead
    NullRenderer renderer{kW, kH};
    RecordingMixer mixer;
    GameApp app(config, renderer, mixer);
    RunRecorder runs(app, config);
    EXPECT_FALSE(std::filesystem::exists(unfinished));
    std::ifstream in(crash, std::ios::binary);
    const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    std::optional<Recording> r = DecodeRecording(kept, error);
    ASSERT_TRUE(r) << error;
    EXPECT_EQ(r->level, 2);
    EXPECT_EQ(r->frames.size(), static_cast<size_t>(RunRecorder::kUnfinishedEvery));
    EXPECT_EQ(Replay(*r), std::nullopt) << "it replays to where the run stood";
}

// A kill at any commit of a win leaves the win and its best-run recording together: every copy of the data
// folder taken as a commit lands, started from, has the best run when the store holds the win, and none when
// it does not; for a shipped level and for the daily level alike.
TEST_F(ReplayTest, AKillAtAnyCommitOfAWinLeavesItsBestRunAtTheNextStart) {
    namespace fs = std::filesystem;
    const DailyDate date{2027, 1, 4};
    std::optional<DailyLevel> design = DesignDaily(date, 0);
    ASSERT_TRUE(design);
    const int day = DailyDayNumber(date);
    struct Row {
        const char* what;
        bool daily;
        uint64_t seed;
    };
    for (const Row& row : {Row{"level 1", false, 3}, Row{"the daily level", true, 2}}) {
        SCOPED_TRACE(row.what);
        ScratchDir dir("replay-win-kill");
        GameConfig config = GameConfig::Bare(REBOUND_DATA_DIR);
        config.dataDir = dir / "data";
        config.seed = row.seed;
        if (row.daily) {
            config.trialLevel = DailyLevelText(*design, TargetsBeforePlay(FiguresOf(design->grid)));
            config.trialDailyDay = day;
            config.firstScene = "Game";
        } else {
            config.level = 1;
        }
        const std::string best = row.daily ? ReplayStore::DailyBestPath(config.dataDir, day)
                                           : ReplayStore::BestPath(config.dataDir, 1);
        std::vector<std::string> taken;
        int wonScore = 0;
        {
            NullRenderer renderer{kW, kH};
            RecordingMixer mixer;
            GameApp app(config, renderer, mixer);
            // What a process killed just after this commit would leave on disk.
            app.prefs().OnCommit([&] {
                const std::string copy = dir / ("copy-" + std::to_string(taken.size()));
                fs::copy(config.dataDir, copy, fs::copy_options::recursive);
                taken.push_back(copy);
            });
            RunRecorder runs(app, config);
            app.Boot();
            AutoPlayer player;
            // On to the result screen, where the daily level's records are written.
            for (int i = 0, after = 0; i < 4 * kMaxFrames && after < 60; ++i) {
                InputFrame in;
                player.Fill(app.engine(), in);
                app.Frame(1.f / 60, runs.Before(1.f / 60, in, kW, kH), false);
                runs.After();
                after += GameStateNow(app) == "Won";
            }
            ASSERT_EQ(GameStateNow(app), "Won");
            wonScore = GameScore(app);
            app.prefs().OnCommit(nullptr);
        }
        ASSERT_TRUE(fs::exists(best));
        int sawWin = 0;
        for (const std::string& copy : taken) {
            SCOPED_TRACE(copy);
            GameConfig next = config;
            next.dataDir = copy;
            NullRenderer renderer{kW, kH};
            RecordingMixer mixer;
            GameApp app(next, renderer, mixer);
            RunRecorder runs(app, next);  // the next start
            const bool won = row.daily ? Keys::Get(app.prefs(), Keys::DailyScoreKey(day)) == wonScore
                                       : Keys::Get(app.prefs(), Keys::LevelKey(1)) >= 2;
            sawWin += won;
            const std::string kept = copy + best.substr(config.dataDir.size());
            EXPECT_EQ(fs::exists(kept), won) << "a win goes with its best run";
            EXPECT_TRUE(ReplayStore::PendingNames(copy).empty());
            EXPECT_EQ(Keys::Get(app.prefs(), Keys::PendingBestRun), "");
            if (!won) continue;
            std::string error;
            std::optional<ReplayPlayer> run = LoadReplay(kept, REBOUND_DATA_DIR, error);
            ASSERT_TRUE(run) << error;
            EXPECT_EQ(run->recording().endState, "Won");
            EXPECT_EQ(run->recording().score, wonScore);
        }
        EXPECT_GT(sawWin, 0) << "the win was among the commits";
    }
}

// What the next start makes of a new best win that a kill left beside the best's name: it takes the name when
// the store's mark says its win was saved, and goes when not; the mark is cleared either way.
TEST_F(ReplayTest, ABestWinLeftBesideItsNameIsFinishedByTheNextStart) {
    const int day = DailyDayNumber({2027, 1, 4});
    struct Row {
        const char* what;
        const char* mark;                   // the name the store's mark gives
        std::vector<const char*> pending;   // the new bests left beside their names
        std::vector<const char*> newBests;  // the bests that are the new ones after the start
    };
    const Row rows[] = {
        {"the win was saved", "best-4.pending", {"best-4.pending"}, {"best-4.replay"}},
        {"the kill came before the win was saved", "", {"best-4.pending"}, {}},
        {"the best had its name already", "best-4.pending", {}, {}},
        {"an older leftover beside it",
         "best-4.pending",
         {"best-2.pending", "best-4.pending"},
         {"best-4.replay"}},
        {"the daily level's",
         "daily-2027-01-04.pending",
         {"daily-2027-01-04.pending"},
         {"daily-2027-01-04.replay"}},
    };
    auto win = [day](const std::string& name, int score) {
        Recording r;
        r.level = name[0] == 'b' ? std::atoi(name.c_str() + 5) : 0;
        r.dailyDay = r.level ? -1 : day;
        r.levelText = r.level ? "" : "a level";
        r.endState = "Won";
        r.score = score;
        r.digests = {0};
        return EncodeRecording(r);
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ScratchDir dir("replay-pending");
        GameConfig config = GameConfig::Bare(REBOUND_DATA_DIR);
        config.dataDir = dir.Path();
        const std::string folder = ReplayStore::Folder(dir.Path());
        std::filesystem::create_directories(folder);
        const std::vector<std::string> bests = {"best-2.replay", "best-4.replay", "daily-2027-01-04.replay"};
        for (const std::string& name : bests) std::ofstream(folder + "/" + name) << win(name, 100);
        for (const std::string name : row.pending) std::ofstream(folder + "/" + name) << win(name, 900);
        std::ofstream(folder + "/notes.pending") << "not ours";
        {
            PlayerPrefs prefs(dir.Path());
            Keys::Set(prefs, Keys::PendingBestRun, row.mark);
        }
        NullRenderer renderer{kW, kH};
        RecordingMixer mixer;
        GameApp app(config, renderer, mixer);
        RunRecorder runs(app, config);
        EXPECT_TRUE(ReplayStore::PendingNames(dir.Path()).empty());
        EXPECT_TRUE(std::filesystem::exists(folder + "/notes.pending"))
            << "a name the game never gives stays";
        EXPECT_EQ(Keys::Get(app.prefs(), Keys::PendingBestRun), "");
        for (const std::string& name : bests) {
            const bool isNew = std::count(row.newBests.begin(), row.newBests.end(), name) > 0;
            EXPECT_EQ(WholeFile(folder + "/" + name), win(name, isNew ? 900 : 100)) << name;
        }
    }
}

// The temporaries of whole-file writes a kill cut short are cleared at the next start, in the data folder,
// its replays and its own levels; nothing else there is touched, and a link is never followed.
TEST_F(ReplayTest, AStartClearsTheTemporariesOfWritesCutShort) {
    ScratchDir dir("replay-sweep");
    namespace fs = std::filesystem;
    const fs::path data = dir.Path();
    fs::create_directories(data / "replays");
    fs::create_directories(data / "my-levels");
    std::ofstream(data / "outside.txt") << "keep";
    const std::vector<fs::path> left = {data / "progress-before-import.json.partial-Ab12Cd",
                                        data / "replays/best-3.replay.partial-x9Y8z7",
                                        data / "replays/run-00000004.replay.partial-QQQQQQ",
                                        data / "my-levels/level-0002.txt.partial-000000"};
    const std::vector<fs::path> kept = {data / "my-levels/level-0001.txt", data / "replays/best-3.replay",
                                        data / "my-levels/notes.partial-short",
                                        data / "my-levels/.partial-abcdef",
                                        data / "replays/x.partial-ab#def"};
    for (const fs::path& p : left) std::ofstream(p) << "half";
    for (const fs::path& p : kept) std::ofstream(p) << "whole";
    fs::create_symlink(data / "outside.txt", data / "my-levels/level-0003.txt.partial-LiNkEd");

    GameConfig config = GameConfig::Bare(REBOUND_DATA_DIR);
    config.dataDir = dir.Path();
    NullRenderer renderer{kW, kH};
    RecordingMixer mixer;
    GameApp app(config, renderer, mixer);
    RunRecorder runs(app, config);
    for (const fs::path& p : left) EXPECT_FALSE(fs::exists(p)) << p;
    for (const fs::path& p : kept) EXPECT_TRUE(fs::exists(p)) << p;
    EXPECT_TRUE(fs::is_symlink(data / "my-levels/level-0003.txt.partial-LiNkEd"));
    std::ifstream in(data / "outside.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep");
}

// A run shown to the player plays its recording, lingers on its end screen and stops; a tap of the player's
// own stops it at once, and a file that is not a recording is never shown.
TEST_F(ReplayTest, AShownRunEndsAfterItsEndScreenOrAtATap) {
    ScratchDir dir("replay-shown");
    Recording won = Record(1, 3);
    std::string error;
    const std::string path = ReplayStore::Keep(dir.Path(), won, error);
    ASSERT_FALSE(path.empty()) << error;
    GameConfig base = GameConfig::Bare(REBOUND_DATA_DIR);
    NullRenderer renderer{kW, kH};

    std::unique_ptr<ShownRun> run = ShownRun::Open(path, base, renderer, {});
    ASSERT_TRUE(run);
    size_t steps = 0;
    while (run->Step({}) && steps < won.frames.size() + 1000) ++steps;
    EXPECT_GT(steps, won.frames.size()) << "the end screen is seen";
    EXPECT_LT(steps, won.frames.size() + 1000) << "and then the run stops by itself";

    EXPECT_EQ(run->parted(), "") << "it played as it was recorded";
    EXPECT_EQ(GameScore(run->game()), won.score);

    // Shown in a window of another size or shape, it still plays exactly as recorded.
    for (const auto& [w, h] : {std::pair{540, 960}, std::pair{1170, 2532}, std::pair{1920, 1080}}) {
        run.reset();
        NullRenderer window{w, h};
        run = ShownRun::Open(path, base, window, {});
        ASSERT_TRUE(run);
        for (size_t i = 0; i <= won.frames.size(); ++i) run->Step({});
        EXPECT_EQ(run->parted(), "") << w << "x" << h;
        EXPECT_EQ(GameStateNow(run->game()), "Won") << w << "x" << h;
    }

    run.reset();  // second games nest: one is gone before the next is made
    run = ShownRun::Open(path, base, renderer, {});
    ASSERT_TRUE(run);
    EXPECT_TRUE(run->Step({}));
    InputFrame tap;
    tap.touches.push_back({0, TouchPhase::Ended, {500, 900}});
    EXPECT_FALSE(run->Step(tap));

    const std::string junk = dir.Path() + "/junk.replay";
    std::ofstream(junk) << "not a recording";
    EXPECT_FALSE(ShownRun::Open(junk, base, renderer, {}));
}

// A run shown, not played, says so under the paddle, inside the screen; a played one shows no badge.
TEST_F(ReplayTest, AShownRunWearsItsBadgeBelowThePaddle) {
    for (bool showing : {false, true}) {
        std::unique_ptr<Renderer> renderer = MakeSoftwareRenderer(540, 960);
        RecordingMixer mixer;
        GameConfig config = GameConfig::Bare(REBOUND_DATA_DIR);
        config.level = 1;
        GameApp app(config, *renderer, mixer);
        app.application().SetShowingReplay(showing);
        app.Boot();
        app.Frame(1.f / 60, {}, true);
        const nlohmann::json dump = DumpState(app, &mixer);
        const nlohmann::json* badge = nullptr;
        for (const nlohmann::json& w : dump["widgets"])
            if (w["name"] == "_replayBadge") badge = &w;
        ASSERT_EQ(badge != nullptr, showing);
        if (!badge) continue;
        const nlohmann::json& at = (*badge)["rect"];
        const float x = at[0], y = at[1], w = at[2], h = at[3];
        // The paddle stands 15 % of the field above its bottom; the badge keeps below that.
        EXPECT_GT(y, 0.85f * 960) << "under the paddle, where the ball never goes";
        EXPECT_LE(y + h, 960.f);
        EXPECT_GE(x, 0.f);
        EXPECT_LE(x + w, 540.f);
    }
}
}  // namespace
