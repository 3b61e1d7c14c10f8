// The editor scene as the player meets it: the verdict of a certification and what it suggests, a draft that
// cannot be played, and the question on leaving a level that is not saved.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "editor/LevelEditor.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/os/Application.h"
#include "tests/ScratchDir.h"
#include "tests/game/GameHarness.h"

namespace {

// A certification that has already played: its runs are given.
class GivenRuns final : public CertifyJob {
public:
    // The runs are handed over complete, so Runs() would give the same answer before the last
    // step; only Step() decides when the job counts as finished.
    explicit GivenRuns(std::vector<StrongRun> runs) : runs_(std::move(runs)) {}
    // The first two calls return false and the third true, so the job is still unfinished just
    // after the button press and a test can look at the scene while it runs.
    bool Step() override { return ++steps_ >= 3; }
    // Dividing by 3.f keeps the fraction: 1/3, 2/3, then 1 at the step that finishes the job.
    float Progress() const override { return steps_ / 3.f; }
    std::vector<StrongRun> Runs() const override { return runs_; }

private:
    std::vector<StrongRun> runs_;
    int steps_ = 0;
};

// A harness with the editor scene already open. Each test, and each table case, builds its own, so
// levels saved by one do not show up in the list of another.
struct EditorScene {
    GameHarness h{HarnessOptions().Current(1)};
    EditorScene() {
        h.Engine().scenes().LoadScene("Editor");
        // The frames let the loaded scene come up before Editor() looks for its object.
        h.RunFrames(2);
    }
    // Looks the component up afresh on each call and dereferences it unchecked, so it may be
    // called only while the editor scene is active. After leaving for the map, use Scene()
    // instead.
    LevelEditor& Editor() { return *h.Find("LevelEditor")->GetComponent<LevelEditor>(); }
    std::string Scene() { return h.Engine().activeScene().name(); }
};

TEST(EditorScene, CertifyingGivesAVerdictAndSuggestsOnlyFromWins) {
    struct Case {
        std::vector<StrongRun> runs;
        Winnable verdict;
        bool suggests;
    };
    // One lost run is enough for a no, even beside a win, and then nothing is suggested, not even
    // from the run that was won.
    const Case cases[] = {
        {{{true, 20, 900}, {true, 24, 1000}}, Winnable::yes, true},
        {{{true, 20, 900}, {false, 300, 200}}, Winnable::no, false},  // every seed must be won
        {{{false, 300, 100}}, Winnable::no, false},
    };
    for (const Case& c : cases) {
        EditorScene s;
        ASSERT_TRUE(s.h.Press("_newButton"));
        // Must be set before the certify button is pressed, since that press starts the job. The
        // runs are copied into the lambda, and the level text it receives is ignored.
        s.Editor().makeCertifyJob = [runs = c.runs](const std::string&) {
            return std::make_unique<GivenRuns>(runs);
        };
        ASSERT_TRUE(s.h.Press("pick_red"));
        // Gives the level something to clear; a draft without that does not start certifying, as
        // ADraftCanBeSavedButNotPlayed shows.
        s.Editor().session().model.Stroke(3, 0, 3, 9);
        ASSERT_TRUE(s.h.Press("_certifyButton"));
        EXPECT_TRUE(s.Editor().Certifying());
        // One frame more than the three steps the job needs.
        s.h.RunFrames(4);
        EXPECT_FALSE(s.Editor().Certifying());
        EXPECT_EQ(s.Editor().session().winnable, c.verdict);
        EXPECT_EQ(s.Editor().session().suggestion.has_value(), c.suggests);
        // The suggestion is an empty optional after a loss, so it may be dereferenced only in the
        // winning case.
        if (c.suggests) {
            // The wins have 20 and 24, so 24 is the worst. A tenth of it is 2.4, which counts as a
            // whole 3, giving a limit of 27.
            EXPECT_EQ(s.Editor().session().suggestion->limit, 24 + 3);  // the worst win and a tenth over it
        }
        // The verdict is kept with the level, and shows in the list.
        ASSERT_TRUE(s.h.Press("_targetsDone"));
        ASSERT_TRUE(s.h.Press("_saveButton"));
        const std::vector<OwnLevelEntry> list = s.Editor().store().List();
        // Stops the test here if nothing was saved, since the next line reads the first entry.
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].level.winnable, c.verdict);
    }
}

TEST(EditorScene, AChangeWhileCertifyingStopsTheCertification) {
    EditorScene s;
    ASSERT_TRUE(s.h.Press("_newButton"));
    s.Editor().makeCertifyJob = [](const std::string&) {
        return std::make_unique<GivenRuns>(std::vector<StrongRun>{{true, 5, 100}});
    };
    // Drawn on the model directly, so that the undo button has a change to take back.
    s.Editor().session().model.Stroke(3, 0, 3, 9);
    ASSERT_TRUE(s.h.Press("_certifyButton"));
    ASSERT_TRUE(s.h.Press("_undoButton"));
    EXPECT_FALSE(s.Editor().Certifying());
    // Long enough for the given job to reach its third step. Its single run is a win, so a job
    // that was still alive would have turned the verdict into yes.
    s.h.RunFrames(4);
    EXPECT_EQ(s.Editor().session().winnable, Winnable::unknown) << "no verdict on a wall it did not play";
}

TEST(EditorScene, ADraftCanBeSavedButNotPlayed) {
    EditorScene s;
    ASSERT_TRUE(s.h.Press("_newButton"));
    ASSERT_TRUE(s.h.Press("pick_block"));
    s.Editor().session().model.Paint(0, 0);  // a block alone: nothing to clear
    ASSERT_TRUE(s.h.Press("_testButton"));
    // Two frames are what the tests below allow for a change to the map, so a wrongly started game
    // would show by now.
    s.h.RunFrames(2);
    EXPECT_EQ(s.Scene(), "Editor");
    ASSERT_TRUE(s.h.Press("_certifyButton"));
    // Checked straight after the press, with no frame between: the job must never start, not
    // merely end early.
    EXPECT_FALSE(s.Editor().Certifying());
    ASSERT_TRUE(s.h.Press("_saveButton"));
    EXPECT_TRUE(s.Editor().session().saved);
    EXPECT_EQ(s.Editor().store().List().size(), 1u);
}

TEST(EditorScene, LeavingAsksAboutAnUnsavedLevelAndNothingAboutASavedOne) {
    {
        EditorScene s;
        ASSERT_TRUE(s.h.Press("_newButton"));
        s.h.Key(Key::Escape);
        EXPECT_TRUE(s.h.Find("_leavePanel")->activeSelf()) << "a new level is not saved yet";
        // Staying keeps the level open, so the save that follows still has something to write.
        ASSERT_TRUE(s.h.Press("_leaveStay"));
        EXPECT_FALSE(s.h.Find("_leavePanel")->activeSelf());
        ASSERT_TRUE(s.h.Press("_saveButton"));
        // The same key as before, but with the level saved it leaves at once, without the panel
        // having to be answered.
        s.h.Key(Key::Escape);
        s.h.RunFrames(2);
        EXPECT_EQ(s.Scene(), "Map");
    }
    {
        // A second editor takes the other way out: the back button raises the same question, and
        // the level is given up unsaved.
        EditorScene s;
        ASSERT_TRUE(s.h.Press("_newButton"));
        ASSERT_TRUE(s.h.Press("_backButton"));
        ASSERT_TRUE(s.h.Press("_leaveAnyway"));
        s.h.RunFrames(2);
        EXPECT_EQ(s.Scene(), "Map");
    }
}

TEST(EditorScene, DeletingALevelTakesASecondTap) {
    EditorScene s;
    ASSERT_TRUE(s.h.Press("_newButton"));
    ASSERT_TRUE(s.h.Press("_saveButton"));
    s.Editor().ShowList();
    // The list needs a frame before its rows can be pressed.
    s.h.RunFrames(1);
    ASSERT_TRUE(s.h.Press("row1"));
    ASSERT_TRUE(s.h.Press("_deleteButton"));
    EXPECT_EQ(s.Editor().store().List().size(), 1u) << "the first tap only asks";
    ASSERT_TRUE(s.h.Press("row1"));  // picking again starts over
    // This is the second press on the button overall but the first since the row was picked again,
    // so it only asks. The next one deletes.
    ASSERT_TRUE(s.h.Press("_deleteButton"));
    EXPECT_EQ(s.Editor().store().List().size(), 1u);
    ASSERT_TRUE(s.h.Press("_deleteButton"));
    EXPECT_TRUE(s.Editor().store().List().empty());
}

// Where the platform hands files over (a browser), a level's export is handed to the player and its import
// comes from the file the player picks, through the same checks; picking nothing or a bad file adds nothing.
TEST(EditorScene, LevelsGoOutAndComeInAsFilesWhereThePlatformHandsThemOver) {
    // Declared before the harness so that the folder outlives the game using it. EditorScene does
    // not fit here, because the folder and the file handling are set up before the scene loads.
    ScratchDir dir("editor-hand-over");
    HarnessOptions o = HarnessOptions().Current(1);
    o.dataDir = dir.Path();
    GameHarness h(o);
    std::vector<std::string> handed;
    std::string toPick;
    // The two callbacks play the browser. The first keeps the text of an exported file in toPick,
    // and the second offers toPick as the player's choice, so an export followed by an import
    // makes a round trip.
    h.Engine().application().SetFileHandling(
        [&](const std::string& path, const std::string& name) {
            handed.push_back(name);
            std::ifstream in(path);
            toPick.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        },
        [&](const std::string& into, std::function<void(bool)> done) {
            if (!toPick.empty()) std::ofstream(into) << toPick;
            // Answers within the call, so the import is over when Press returns and the list can
            // be checked without running frames. False means that no file was written.
            done(!toPick.empty());
        });
    h.Engine().scenes().LoadScene("Editor");
    h.RunFrames(2);
    auto& editor = *h.Find("LevelEditor")->GetComponent<LevelEditor>();
    ASSERT_TRUE(h.Press("_newButton"));
    ASSERT_TRUE(h.Press("pick_red"));
    editor.session().model.Paint(2, 3);
    ASSERT_TRUE(h.Press("_saveButton"));
    editor.ShowList();
    h.RunFrames(1);
    ASSERT_TRUE(h.Press("row1"));
    ASSERT_TRUE(h.Press("_exportButton"));
    ASSERT_EQ(handed, std::vector<std::string>{"rebound-level.txt"});
    ASSERT_FALSE(toPick.empty()) << "the exported level reached the player";

    ASSERT_TRUE(h.Press("_importButton"));  // the level comes back as a second one
    EXPECT_EQ(editor.store().List().size(), 2u);
    const std::string good = toPick;
    toPick = "";
    ASSERT_TRUE(h.Press("_importButton"));  // nothing picked
    toPick = "not a level\n";
    ASSERT_TRUE(h.Press("_importButton"));  // a bad file
    EXPECT_EQ(editor.store().List().size(), 2u) << "nothing picked and a bad file add nothing";
    // Checked after a good import, a cancelled one and a refused one, so none of the three may
    // leave the copy behind.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() + "/rebound-level.txt.picked")) << "no picked copy stays";
}

}  // namespace
