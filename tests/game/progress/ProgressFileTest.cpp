// The progress file: what an export holds, that an import checks the whole file before it changes anything,
// replaces the progress in one commit after keeping the old, and that the undo brings the old back.
#include "keys/ProgressFile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "gameplay/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/os/Application.h"
#include "platform/os/Debug.h"
#include "platform/resources/Files.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/Widgets.h"
#include "tests/ScratchDir.h"
#include "tests/game/GameHarness.h"

namespace {

// Ten levels and seven days, and the expectations below depend on both numbers. A level key may go
// one past the last level, so "11" is accepted and "12" is not, while "CurrentLevel" stops at 10
// and "day8" is unknown.
const ProgressFile::Bounds kBounds{10, 7};

// A game well on its way: every fixed key away from what an absent one reads as, and numbered keys of each
// family.
void FillProgress(PlayerPrefs& p) {
    p.SetInt("CurrentLevel", 4);
    p.SetInt("LastLevel", 5);
    // The largest 32-bit int, so the round trip covers the top of the range. The refusal table
    // uses the number one above it.
    p.SetInt("Gold", 2147483647);
    for (const char* flag : {"newPlayer", "Fireball", "Paddle", "Limit", "SoundOn", "MusicOn", "rateus",
                             "bonus200", "bonus400", "day1", "day7"})
        p.SetInt(flag, 1);
    // This value has no exact binary form, so the exact comparison after the round trip holds only
    // if the file carries enough digits to rebuild the same float.
    p.SetFloat("Camera", -41.3f);
    p.SetString("bonusday", "2026-12-22 10:00:00");
    p.SetInt("1", 4);
    p.SetInt("2", 2);
    p.SetInt("11", 1);  // unlocked by a win of the last level
    p.SetInt("TargetLevel1", 30);
    p.SetInt("TargetLevel11", 25);
}

// Binary mode keeps the bytes as they are on disk, so the result can be compared with an export
// exactly. A file that cannot be opened reads as an empty string rather than failing here.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces whatever the file held. The stream is a temporary that closes at the end of the
// statement, so the text is on disk before the caller's next step reads it.
void WriteAll(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// What the store holds, in one comparable text.
std::string Snapshot(const PlayerPrefs& p) {
    // The type goes in beside the values, so a key that changed its type shows up as a difference
    // even if its numbers and text look alike.
    std::string out;
    for (const PlayerPrefs::Entry& e : p.All())
        out += e.key + "=" + std::to_string(static_cast<int>(e.type)) + ":" + std::to_string(e.i) + "/" +
               std::to_string(e.f) + "/" + e.s + "\n";
    return out;
}

TEST(ProgressFile, ExportImportRoundTripCarriesEveryKeyToDisk) {
    ScratchDir dir("progress-round");
    PlayerPrefs from("");
    FillProgress(from);
    const std::string text = ProgressFile::Export(from, kBounds);
    EXPECT_NE(text.find("\"version\": 1"), std::string::npos);
    EXPECT_NE(text.find("\"replays\": {}"), std::string::npos);
    {
        PlayerPrefs to(dir.Path());
        // Two values the import has to deal with differently: "Gold" is in the file and gets
        // overwritten, "7" is a valid level key that the file leaves out and must be cleared.
        to.SetInt("Gold", 3);
        to.SetInt("7", 3);
        ProgressFile::Outcome o =
            ProgressFile::ImportText(to, text, kBounds, ProgressFile::UndoPath(dir.Path()), "test");
        ASSERT_TRUE(o.ok) << o.message;
    }
    PlayerPrefs reopened(dir.Path());
    // Comparing whole exports covers all the catalogue's keys at once. The single reads that
    // follow pin down the values most easily damaged on the way: a float, the largest int and a
    // text.
    EXPECT_EQ(ProgressFile::Export(reopened, kBounds), text);
    EXPECT_EQ(reopened.GetFloat("Camera"), -41.3f);
    EXPECT_EQ(reopened.GetInt("Gold"), 2147483647);
    EXPECT_EQ(reopened.GetString("bonusday"), "2026-12-22 10:00:00");
    EXPECT_EQ(reopened.GetInt("7"), 0);  // not in the file: back to what an absent key reads as
}

TEST(ProgressFile, AnImportIsOneCommitAndLeavesKeysOutsideTheCatalogueAlone) {
    ScratchDir dir("progress-commit");
    PlayerPrefs from("");
    FillProgress(from);
    const std::string text = ProgressFile::Export(from, kBounds);
    PlayerPrefs to(dir.Path());
    // "3" and "day2" lie inside the bounds but FillProgress never sets them, so the import must
    // clear them. The third key is not in the catalogue, so it must survive.
    to.SetInt("3", 4);
    to.SetInt("day2", 1);
    to.SetString("someoneElsesKey", "kept");
    int commits = 0;
    // Attached after the setup writes, so the count covers the import alone. Many keys change, yet
    // one commit is expected, which means no reader of the disk can find half an import.
    to.OnCommit([&commits] { ++commits; });
    ASSERT_TRUE(ProgressFile::ImportText(to, text, kBounds, dir / "undo.json", "test").ok);
    EXPECT_EQ(commits, 1);
    EXPECT_EQ(to.GetInt("3"), 0);
    EXPECT_EQ(to.GetInt("day2"), 0);
    EXPECT_EQ(to.GetString("someoneElsesKey"), "kept");
    EXPECT_EQ(to.GetInt("day7"), 1);
}

TEST(ProgressFile, EachBadFileIsRefusedNamingItsProblemAndNothingChanges) {
    PlayerPrefs good("");
    FillProgress(good);
    const std::string valid = ProgressFile::Export(good, kBounds);
    const std::string head = "{\"format\": \"Rebound progress\", \"version\": 1, ";
    auto with = [&head](const std::string& progress) { return head + "\"progress\": {" + progress + "}}"; };
    struct Row {
        const char* what;
        std::string text;
        const char* problem;
    };
    const Row rows[] = {
        {"wrong version", "{\"format\": \"Rebound progress\", \"version\": 2, \"progress\": {}}",
         "version 2"},
        {"no version", "{\"format\": \"Rebound progress\", \"progress\": {}}", "no \"version\""},
        {"version as text", "{\"format\": \"Rebound progress\", \"version\": \"1\", \"progress\": {}}",
         "no \"version\""},
        {"another format", "{\"format\": \"Other\", \"version\": 1, \"progress\": {}}",
         "not a progress file"},
        {"no progress", head + "\"replays\": {}}", "no \"progress\""},
        {"unknown key", with("\"Gold\": 1, \"Diamonds\": 5"), "unknown key \"Diamonds\""},
        {"level past the game", with("\"12\": 1"), "unknown key \"12\""},
        {"level key with a leading zero", with("\"05\": 1"), "unknown key \"05\""},
        {"day past the tiles", with("\"day8\": 1"), "unknown key \"day8\""},
        {"unknown top entry", head + "\"cheat\": 1, \"progress\": {}}", "unknown entry \"cheat\""},
        {"unknown part", head + "\"progress\": {}, \"extras\": {}}", "unknown part \"extras\""},
        {"text for a number", with("\"Gold\": \"lots\""), "\"Gold\" should be a whole number, not text"},
        {"fraction for a number", with("\"Gold\": 1.5"), "\"Gold\" should be a whole number"},
        {"boolean for a flag", with("\"SoundOn\": true"), "\"SoundOn\" should be a whole number"},
        {"null", with("\"Gold\": null"), "not null"},
        {"number for text", with("\"bonusday\": 5"), "\"bonusday\" should be text"},
        {"text for a float", with("\"Camera\": \"up\""), "\"Camera\" should be a number"},
        {"negative gold", with("\"Gold\": -1"), "\"Gold\" is -1, out of range"},
        {"gold past 32 bits", with("\"Gold\": 2147483648"), "out of range"},
        {"gold past 64 bits", with("\"Gold\": 1e30"), "\"Gold\" is out of range"},
        {"level state 5", with("\"3\": 5"), "\"3\" is 5, out of range (0 to 4)"},
        {"flag 2", with("\"Fireball\": 2"), "\"Fireball\" is 2, out of range (0 to 1)"},
        {"current level past the game", with("\"CurrentLevel\": 11"), "out of range (0 to 10)"},
        {"camera far off", with("\"Camera\": 1e300"), "\"Camera\" is out of range"},
        {"a date that is not one", with("\"bonusday\": \"soon\""), "\"bonusday\" should be a date"},
        {"replay for no level", head + "\"progress\": {}, \"replays\": {\"x\": \"r\"}}", "replay \"x\""},
        {"replay not text", head + "\"progress\": {}, \"replays\": {\"2\": 5}}", "replay \"2\""},
        {"daily replay of no day", head + "\"progress\": {}, \"replays\": {\"Daily0\": \"r\"}}",
         "replay \"Daily0\""},
        {"daily replay past the days", head + "\"progress\": {}, \"replays\": {\"Daily2932897\": \"r\"}}",
         "replay \"Daily2932897\""},
        {"a daily key as a replay", head + "\"progress\": {}, \"replays\": {\"DailyStars5\": \"r\"}}",
         "replay \"DailyStars5\""},
        {"key twice", with("\"Gold\": 1, \"Gold\": 2"), "given twice"},
        {"truncated", valid.substr(0, valid.size() / 2), "ends too early"},
        {"not JSON", "Gold=5\n", "not JSON"},
        {"empty", "", "empty"},
        {"a list", "[1, 2, 3]", "a list"},
        {"huge", valid + std::string(ProgressFile::MaxBytes(kBounds), ' '), "larger than"},
    };
    for (const Row& r : rows) {
        ScratchDir dir("progress-bad");
        PlayerPrefs store(dir.Path());
        store.SetInt("Gold", 99);
        store.SetInt("2", 3);
        const std::string before = Snapshot(store);
        int commits = 0;
        store.OnCommit([&commits] { ++commits; });
        const std::string undo = ProgressFile::UndoPath(dir.Path());
        ProgressFile::Checked checked = ProgressFile::Check(r.text, kBounds);
        EXPECT_TRUE(checked.entries.empty() && checked.replays.empty()) << r.what;
        ProgressFile::Outcome o = ProgressFile::ImportText(store, r.text, kBounds, undo, "mine.json");
        EXPECT_FALSE(o.ok) << r.what;
        EXPECT_NE(o.message.find(r.problem), std::string::npos) << r.what << ": " << o.message;
        EXPECT_NE(o.message.find("nothing changed"), std::string::npos) << r.what;
        EXPECT_EQ(o.message.find('\n'), std::string::npos) << r.what;
        EXPECT_EQ(Snapshot(store), before) << r.what;
        EXPECT_EQ(commits, 0) << r.what;
        EXPECT_FALSE(std::filesystem::exists(undo)) << r.what;
    }
}

TEST(ProgressFile, UndoPutsBackTheOldProgressAndAgainReturnsToTheImported) {
    ScratchDir dir("progress-undo");
    const std::string file = dir / "mine.json", undo = ProgressFile::UndoPath(dir.Path());
    PlayerPrefs store(dir.Path());
    // Asked before any import has run, so there is no undo file yet. This must be a plain refusal
    // with its own message.
    ProgressFile::Outcome none = ProgressFile::UndoImport(store, kBounds, undo);
    EXPECT_FALSE(none.ok);
    EXPECT_NE(none.message.find("no import to undo"), std::string::npos) << none.message;

    store.SetInt("Gold", 12);
    store.SetInt("1", 2);
    store.SetInt("2", 1);
    // Taken before the import, as the text that both the undo file and the store after the undo
    // are compared with.
    const std::string old = ProgressFile::Export(store, kBounds);
    PlayerPrefs other("");
    FillProgress(other);
    const std::string imported = ProgressFile::Export(other, kBounds);
    WriteAll(file, imported);

    ASSERT_TRUE(ProgressFile::ImportFile(store, file, kBounds, undo).ok);
    EXPECT_EQ(ProgressFile::Export(store, kBounds), imported);
    // The undo file is itself an ordinary export of the old progress, byte for byte, which is why
    // an undo can read it back like any other progress file.
    EXPECT_EQ(ReadAll(undo), old);
    ProgressFile::Outcome back = ProgressFile::UndoImport(store, kBounds, undo);
    ASSERT_TRUE(back.ok) << back.message;
    EXPECT_EQ(ProgressFile::Export(store, kBounds), old);
    // The second undo uses the same path, so the first must have left the progress it replaced
    // there. Undo therefore swaps store and file: old and imported change places with each call.
    ASSERT_TRUE(ProgressFile::UndoImport(store, kBounds, undo).ok);
    EXPECT_EQ(ProgressFile::Export(store, kBounds), imported);
}

// The player swipes the game away during an import or its undo: once the next start has finished what was
// cut short, the store holds one side and the undo copy the other, never the same one twice.
TEST(ProgressFile, AKillDuringAnImportOrItsUndoLosesNeitherSide) {
    ScratchDir dir("progress-kill");
    const std::string data = dir / "data", undo = ProgressFile::UndoPath(data), file = dir / "mine.json";
    PlayerPrefs other("");
    FillProgress(other);
    const std::string imported = ProgressFile::Export(other, kBounds);
    WriteAll(file, imported);
    std::string old;
    {
        PlayerPrefs store(data);
        store.SetInt("Gold", 12);
        store.SetInt("1", 2);
        old = ProgressFile::Export(store, kBounds);
    }
    // The window to aim at: how long one undo takes here.
    auto started = std::chrono::steady_clock::now();
    {
        PlayerPrefs store(data);
        ASSERT_TRUE(ProgressFile::ImportFile(store, file, kBounds, undo).ok);
        ASSERT_TRUE(ProgressFile::UndoImport(store, kBounds, undo).ok);
    }
    const auto window =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started)
            .count() /
        2;
    std::mt19937 rng(20270103);
    int cutShort = 0;
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            Debug::SetQuiet(true);
            PlayerPrefs store(data);
            ProgressFile::UndoImport(store, kBounds, undo);
            _exit(0);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % (window + 1)));
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        if (WIFSIGNALED(status)) ++cutShort;
        PlayerPrefs store(data);
        ProgressFile::FinishCutShort(store, kBounds, undo);
        const std::string now = ProgressFile::Export(store, kBounds), kept = ReadAll(undo);
        EXPECT_TRUE((now == old && kept == imported) || (now == imported && kept == old))
            << "the store holds the "
            << (now == old        ? "old"
                : now == imported ? "imported"
                                  : "torn")
            << " progress and the undo copy the "
            << (kept == old        ? "old"
                : kept == imported ? "imported"
                                   : "torn");
        EXPECT_FALSE(std::filesystem::exists(undo + ".applying"));
        EXPECT_FALSE(std::filesystem::exists(undo + ".next"));
    }
    EXPECT_GT(cutShort, 0) << "no kill landed during an undo";
}

TEST(ProgressFile, WithoutRoomForTheOldProgressNothingIsImported) {
    ScratchDir dir("progress-nocopy");
    PlayerPrefs store(dir.Path());
    store.SetInt("Gold", 5);
    PlayerPrefs other("");
    FillProgress(other);
    const std::string before = Snapshot(store);
    // The text is a good export and only the undo path is unusable, because its folder does not
    // exist. The failure can then come only from keeping the copy, and it must stop the import
    // before the store is touched.
    ProgressFile::Outcome o = ProgressFile::ImportText(store, ProgressFile::Export(other, kBounds), kBounds,
                                                       dir / "no-such-folder/undo.json", "mine.json");
    EXPECT_FALSE(o.ok);
    EXPECT_NE(o.message.find("cannot keep a copy"), std::string::npos) << o.message;
    EXPECT_EQ(Snapshot(store), before);
}

TEST(ProgressFile, AFileThatCannotBeReadIsRefused) {
    ScratchDir dir("progress-unreadable");
    PlayerPrefs store(dir.Path());
    // Two ways to be unreadable: a path with nothing there, and the folder itself, which exists
    // but is not a file with text.
    for (const std::string& path : {dir / "missing.json", dir.Path()}) {
        ProgressFile::Outcome o =
            ProgressFile::ImportFile(store, path, kBounds, ProgressFile::UndoPath(dir.Path()));
        EXPECT_FALSE(o.ok) << path;
        EXPECT_NE(o.message.find("nothing changed"), std::string::npos) << o.message;
    }
}

// Every key the game writes as it is played is one the file carries: a key added to the game but not to the
// progress file fails here.
TEST(ProgressFile, EveryKeyAPlayedGameStoresIsExported) {
    HarnessOptions options;
    for (int n = 1; n <= 3; ++n)
        options.Level(n, LevelText({"10 00 00 00 00 00 00 00 00 00"}, 10 + n, 100, 200, 300, n));
    // The level count must match the three levels given to the harness. With a smaller one the
    // export would leave out keys the game rightly stores, and the test would fail for the wrong
    // reason.
    const ProgressFile::Bounds bounds{3, 7};
    // Collected over all three scenes, since no single one has to write all the kinds of key
    // looked for at the end.
    std::set<std::string> stored;
    for (const char* scene : {"Start", "Map", "Game"}) {
        HarnessOptions o = options;
        o.firstScene = scene;
        o.Current(2).Pref("Fireball", 1).Pref("Paddle", 1).Pref("Limit", 1);
        GameHarness h(o);
        h.RunSeconds(2.5);
        // Only the game scene can be won. Clearing the brick count with a score of 250 ends level
        // 2 as a win, so the keys a win writes, such as those of level 3, are stored too. The
        // conversion to std::string makes this compare text, not pointers.
        if (std::string(scene) == "Game") {
            ASSERT_TRUE(h.Launch());
            h.Game().Score = 250;
            h.Game().bricksNumber = 0;
            h.RunSeconds(1);
        }
        // The export goes through Check to get its keys back as entries, which also shows that an
        // export of a played game is accepted under the same bounds.
        ProgressFile::Checked back = ProgressFile::Check(ProgressFile::Export(h.Prefs(), bounds), bounds);
        ASSERT_EQ(back.problem, "") << scene;
        std::set<std::string> exported;
        for (const PlayerPrefs::Entry& e : back.entries) exported.insert(e.key);
        // The comparison runs one way: a stored key must be exported, but an exported key need not
        // be in the store.
        for (const PlayerPrefs::Entry& e : h.Prefs().All()) {
            EXPECT_TRUE(exported.count(e.key)) << scene << " stored \"" << e.key << "\"";
            stored.insert(e.key);
        }
    }
    // The walk did reach each kind of key.
    for (const char* key : {"Gold", "newPlayer", "LastLevel", "bonusday", "1", "2", "3", "TargetLevel3"})
        EXPECT_TRUE(stored.count(key)) << key;
}

// Gives an empty string when the object is missing, has no Text or is inactive, so comparing with
// a title also proves that the player can see it.
std::string Shown(GameHarness& h, const std::string& name) {
    GameObject* g = h.Find(name);
    auto* t = g ? g->GetComponent<Text>() : nullptr;
    return t && g->activeInHierarchy() ? t->text : "";
}

// The settings' buttons, the way a player meets them: the well-known file in the data folder, a notice that
// names it or says why nothing changed, and a map that shows the imported progress.
// The recordings of best wins travel with the progress, as base64 text: an export writes what the shelf
// keeps, an import checks each recording before anything changes and hands the good ones back, byte for byte.
TEST(ProgressFile, BestRunsTravelWithTheProgress) {
    ScratchDir dir("progress-replays");
    const std::string binary("R\0\xff\x01\x80 run", 9);
    std::vector<ProgressFile::Replay> kept;
    ProgressFile::ReplayShelf shelf;
    shelf.kept = [&] { return std::vector<ProgressFile::Replay>{{2, binary}, {3, "ab"}}; };
    shelf.problem = [](const ProgressFile::Replay& r) {
        return r.recording == "lost" ? std::string("it is not a win") : std::string();
    };
    shelf.replace = [&](const std::vector<ProgressFile::Replay>& rs) {
        kept = rs;
        return std::string();
    };
    ProgressFile::Bounds bounds = kBounds;
    bounds.replays = &shelf;

    PlayerPrefs from(dir.Path() + "/from");
    FillProgress(from);
    const std::string file = dir.Path() + "/progress.json";
    ASSERT_TRUE(ProgressFile::ExportToFile(from, bounds, file).ok);
    const std::string text = ReadAll(file);
    EXPECT_NE(text.find("\"2\": \"UgD/AYAgcnVu\""), std::string::npos) << text;

    PlayerPrefs to(dir.Path() + "/to");
    ASSERT_TRUE(ProgressFile::ImportText(to, text, bounds, dir.Path() + "/undo.json", "progress.json").ok);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].level, 2);
    EXPECT_EQ(kept[0].recording, binary);
    EXPECT_EQ(kept[1].recording, "ab");

    struct Bad {
        const char* what;
        const char* replays;
        const char* says;
    } bad[] = {
        {"not base64", "{\"2\": \"@@@@\"}", "replay \"2\" should be a recording in base64"},
        {"cut base64", "{\"2\": \"UgD\"}", "in base64"},
        {"a recording the shelf refuses", "{\"2\": \"bG9zdA==\"}", "replay \"2\": it is not a win"},
    };
    for (const Bad& b : bad) {
        kept.clear();
        const std::string before = Snapshot(to);
        std::string refused = text;
        const size_t at = refused.find("\"replays\"");
        ASSERT_NE(at, std::string::npos);
        refused = refused.substr(0, at) + "\"replays\": " + b.replays + "\n}\n";
        ProgressFile::Outcome o =
            ProgressFile::ImportText(to, refused, bounds, dir.Path() + "/undo.json", "x");
        EXPECT_FALSE(o.ok) << b.what;
        EXPECT_NE(o.message.find(b.says), std::string::npos) << b.what << ": " << o.message;
        EXPECT_TRUE(kept.empty()) << b.what;
        EXPECT_EQ(Snapshot(to), before) << b.what;
    }
}

// Kept best runs in memory, as a front end keeps them on disk: the check refuses what is not a recording.
struct MemoryShelf {
    std::map<int, std::string> runs;
    std::string writeProblem;  // what replace says, as a full disk would
    ProgressFile::ReplayShelf shelf;
    MemoryShelf() {
        shelf.kept = [this] {
            std::vector<ProgressFile::Replay> out;
            for (const auto& [level, bytes] : runs) out.push_back({level, bytes});
            return out;
        };
        shelf.problem = [](const ProgressFile::Replay& r) {
            return r.recording.rfind("run", 0) == 0 ? std::string() : std::string("not a recording");
        };
        shelf.replace = [this](const std::vector<ProgressFile::Replay>& rs) {
            if (!writeProblem.empty()) return writeProblem;
            runs.clear();
            for (const ProgressFile::Replay& r : rs) runs[r.level] = r.recording;
            return std::string();
        };
    }
};

// A late-game player's export, every level won with a recording, imports again: the import takes what the
// export writes, up to a recording of the largest size for every level.
TEST(ProgressFile, WhatTheGameExportsItImports) {
    struct Case {
        const char* name;
        int levels;
        size_t recording;
    } cases[] = {
        {"500 levels of typical wins", 500, 10750},
        {"every recording at the largest size", 60, ProgressFile::kMaxRecording},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir("progress-large");
        MemoryShelf shelf;
        std::mt19937 rng(7);
        for (int level = 1; level <= c.levels; ++level) {
            std::string bytes = "run";
            while (bytes.size() < c.recording) bytes += static_cast<char>(rng());
            shelf.runs[level] = bytes;
        }
        const auto runs = shelf.runs;
        ProgressFile::Bounds bounds{c.levels, 7, &shelf.shelf};
        PlayerPrefs store(dir / "data");
        for (int level = 1; level <= c.levels; ++level) store.SetInt(std::to_string(level), 4);
        const std::string file = dir / "mine.json";
        ProgressFile::Outcome out = ProgressFile::ExportToFile(store, bounds, file);
        ASSERT_TRUE(out.ok) << out.message;
        shelf.runs.clear();
        ProgressFile::Outcome in = ProgressFile::ImportFile(store, file, bounds, dir / "undo.json");
        EXPECT_TRUE(in.ok) << in.message;
        EXPECT_TRUE(shelf.runs == runs);
    }
}

// A damaged best-run file is left out of the export, which says so, and the rest imports.
TEST(ProgressFile, AnExportLeavesOutRecordingsThatFailTheirCheck) {
    ScratchDir dir("progress-damaged-run");
    MemoryShelf shelf;
    shelf.runs = {{1, "run one"}, {2, "garbage"}, {3, ""}, {4, "run four"}};
    ProgressFile::Bounds bounds = kBounds;
    bounds.replays = &shelf.shelf;
    PlayerPrefs store(dir / "data");
    FillProgress(store);
    const std::string file = dir / "mine.json";
    ProgressFile::Outcome out = ProgressFile::ExportToFile(store, bounds, file);
    ASSERT_TRUE(out.ok) << out.message;
    EXPECT_NE(out.message.find("2 damaged best-run recordings were left out"), std::string::npos)
        << out.message;
    ProgressFile::Checked back = ProgressFile::Check(ReadAll(file), bounds);
    ASSERT_EQ(back.problem, "");
    ASSERT_EQ(back.replays.size(), 2u);
    EXPECT_EQ(back.replays[0].recording, "run one");
    EXPECT_EQ(back.replays[1].recording, "run four");
}

// An import replaces the kept best runs with the file's; its undo brings back exactly what was there.
TEST(ProgressFile, UndoBringsBackTheBestRunsAsTheyWere) {
    ScratchDir dir("progress-undo-runs");
    MemoryShelf shelf;
    ProgressFile::Bounds bounds = kBounds;
    bounds.replays = &shelf.shelf;
    const std::string undo = dir / "undo.json", file = dir / "theirs.json";
    PlayerPrefs theirs(dir / "theirs");
    FillProgress(theirs);
    shelf.runs = {{2, "run theirs 2"}, {3, "run theirs 3"}};
    ASSERT_TRUE(ProgressFile::ExportToFile(theirs, bounds, file).ok);

    PlayerPrefs mine(dir / "mine");
    mine.SetInt("1", 4);
    mine.SetInt("2", 3);
    const std::map<int, std::string> myRuns = {{1, "run mine 1"}, {2, "run mine 2, the better one"}};
    shelf.runs = myRuns;
    ASSERT_TRUE(ProgressFile::ImportFile(mine, file, bounds, undo).ok);
    EXPECT_EQ(shelf.runs, (std::map<int, std::string>{{2, "run theirs 2"}, {3, "run theirs 3"}}));
    ProgressFile::Outcome back = ProgressFile::UndoImport(mine, bounds, undo);
    ASSERT_TRUE(back.ok) << back.message;
    EXPECT_EQ(shelf.runs, myRuns);
    EXPECT_EQ(mine.GetInt("2"), 3);
}

// Recordings that cannot be written do not undo an import of the progress, but it is not called whole.
TEST(ProgressFile, AnImportWhoseRecordingsCannotBeWrittenSaysSo) {
    ScratchDir dir("progress-runs-unwritten");
    MemoryShelf shelf;
    ProgressFile::Bounds bounds = kBounds;
    bounds.replays = &shelf.shelf;
    shelf.runs = {{2, "run 2"}};
    PlayerPrefs theirs(dir / "theirs");
    FillProgress(theirs);
    const std::string text = ProgressFile::Export(theirs, bounds, shelf.shelf.kept());
    shelf.writeProblem = "the disk is full";
    PlayerPrefs mine(dir / "mine");
    ProgressFile::Outcome o = ProgressFile::ImportText(mine, text, bounds, dir / "undo.json", "theirs.json");
    EXPECT_TRUE(o.ok);
    EXPECT_FALSE(o.whole);
    EXPECT_NE(o.message.find("the disk is full"), std::string::npos) << o.message;
    EXPECT_EQ(mine.GetInt("Gold"), 2147483647);
}

TEST(ProgressFile, TheSettingsExportAndImportTheDataFoldersFile) {
    ScratchDir dir("progress-settings");
    const std::string file = ProgressFile::ExportPath(dir.Path());
    HarnessOptions o;
    o.firstScene = "Map";
    o.dataDir = dir.Path();
    for (int n = 1; n <= 3; ++n)
        o.Level(n, LevelText({"10 00 00 00 00 00 00 00 00 00"}, 30, 100, 200, 300, n));
    GameHarness h(o);
    h.RunSeconds(1);
    ASSERT_TRUE(h.Press("_settingsButton"));
    h.RunSeconds(1);

    ASSERT_TRUE(h.Press("importProgressButton"));
    h.RunFrames(2);
    EXPECT_EQ(Shown(h, "_noticeTitle"), "NOTHING IMPORTED");
    EXPECT_FALSE(std::filesystem::exists(ProgressFile::UndoPath(dir.Path())));

    ASSERT_TRUE(h.Press("exportProgressButton"));
    h.RunSeconds(2.5);  // the first notice, read, makes way for this one
    EXPECT_EQ(Shown(h, "_noticeTitle"), "PROGRESS EXPORTED");
    const std::string exported = ReadAll(file);
    ProgressFile::Checked checked = ProgressFile::Check(exported, {3, 7});
    ASSERT_EQ(checked.problem, "");

    std::string richer = exported;
    const std::string gold = "\"Gold\": " + std::to_string(h.Prefs().GetInt("Gold"));
    ASSERT_NE(richer.find(gold), std::string::npos);
    richer.replace(richer.find(gold), gold.size(), "\"Gold\": 4321");
    WriteAll(file, richer);
    ASSERT_TRUE(h.Press("importProgressButton"));
    h.RunSeconds(2.5);
    EXPECT_EQ(Shown(h, "_noticeTitle"), "PROGRESS IMPORTED");
    EXPECT_EQ(h.Prefs().GetInt("Gold"), 4321);
    EXPECT_EQ(ReadAll(ProgressFile::UndoPath(dir.Path())), exported);
    EXPECT_EQ(Shown(h, "Gold"), "4321");
}

// Where the platform hands files over (a browser), the export is handed to the player and the import comes
// from the file the player picks; the undo of an import is a button too, and one step both ways.
TEST(ProgressFile, TheSettingsHandFilesOverWhereThePlatformDoesAndUndoAnImport) {
    ScratchDir dir("progress-hand-over");
    HarnessOptions o;
    o.firstScene = "Map";
    o.dataDir = dir.Path();
    for (int n = 1; n <= 3; ++n)
        o.Level(n, LevelText({"10 00 00 00 00 00 00 00 00 00"}, 30, 100, 200, 300, n));
    GameHarness h(o);
    std::vector<std::pair<std::string, std::string>> handed;
    std::string toPick;  // "" picks nothing
    std::vector<std::string> pickedInto;
    h.Engine().application().SetFileHandling(
        [&](const std::string& path, const std::string& name) { handed.emplace_back(path, name); },
        [&](const std::string& into, std::function<void(bool)> done) {
            pickedInto.push_back(into);
            if (!toPick.empty()) WriteAll(into, toPick);
            done(!toPick.empty());
        });
    // What the folder holds each time the front end is told files were written (a browser copies it out
    // then).
    std::vector<std::string> told;
    h.Engine().application().SetFilesWritten([&] {
        std::string files;
        for (const std::string& name : Files::ListNames(dir.Path()))
            if (name.find("progress") != std::string::npos) files += name + " ";
        told.push_back(files);
    });
    h.RunSeconds(1);
    ASSERT_TRUE(h.Press("_settingsButton"));
    h.RunSeconds(1);

    ASSERT_TRUE(h.Press("undoImportButton"));
    h.RunFrames(2);
    EXPECT_EQ(Shown(h, "_noticeTitle"), "NOTHING TO UNDO");

    ASSERT_TRUE(h.Press("exportProgressButton"));
    h.RunSeconds(2.5);
    EXPECT_EQ(Shown(h, "_noticeTitle"), "PROGRESS EXPORTED");
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0].second, "rebound-progress.json");
    const std::string exported = ReadAll(handed[0].first);
    const int gold = h.Prefs().GetInt("Gold");

    ASSERT_TRUE(h.Press("importProgressButton"));  // the player picks nothing
    h.RunSeconds(2.5);
    EXPECT_EQ(Shown(h, "_noticeTitle"), "NOTHING IMPORTED");
    EXPECT_FALSE(std::filesystem::exists(ProgressFile::UndoPath(dir.Path())));

    std::string richer = exported;
    const std::string field = "\"Gold\": " + std::to_string(gold);
    ASSERT_NE(richer.find(field), std::string::npos);
    toPick = richer.replace(richer.find(field), field.size(), "\"Gold\": 4321");
    ASSERT_TRUE(h.Press("importProgressButton"));
    h.RunSeconds(2.5);
    EXPECT_EQ(Shown(h, "_noticeTitle"), "PROGRESS IMPORTED");
    EXPECT_EQ(h.Prefs().GetInt("Gold"), 4321);
    ASSERT_EQ(pickedInto.size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(pickedInto[1])) << "the picked copy does not stay";
    // Told once the import's files are all in place: the undo copy there, the swap's own files gone.
    ASSERT_FALSE(told.empty());
    EXPECT_NE(told.back().find("progress-before-import.json "), std::string::npos) << told.back();
    for (const char* gone : {".applying", ".next", "picked"})
        EXPECT_EQ(told.back().find(gone), std::string::npos) << told.back();

    // The import reloaded the map with the settings open again, where the player was.
    ASSERT_TRUE(h.Find("settings") && h.Find("settings")->activeInHierarchy());
    ASSERT_TRUE(h.Press("undoImportButton"));
    h.RunSeconds(2.5);
    EXPECT_EQ(Shown(h, "_noticeTitle"), "IMPORT UNDONE");
    EXPECT_EQ(h.Prefs().GetInt("Gold"), gold);
    EXPECT_EQ(told.size(), 2u) << "and after the undo";
    ASSERT_TRUE(h.Find("settings") && h.Find("settings")->activeInHierarchy());
    ASSERT_TRUE(h.Press("undoImportButton"));
    h.RunSeconds(2);
    EXPECT_EQ(h.Prefs().GetInt("Gold"), 4321) << "undone twice is imported again";
}

}  // namespace
