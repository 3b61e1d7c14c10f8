/*
 * Runs the "editor ..." lines of a script against a live level editor, mostly by pressing its
 * buttons, moving a finger and typing keys. Two tables hold the vocabulary: words that just press
 * one button, and verbs with a check of their words and a function that carries them out.
 * CheckEditorCommand needs no running game and must have accepted a line before RunEditorCommand
 * gets it, because the run reads words and numbers without testing them again. Input is followed
 * by context.step(), which lets a frame take it in, and a false from step() is passed up at once
 * to end the command.
 */
#include "app/EditorScript.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "editor/EditorModel.h"
#include "editor/LevelEditor.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/input/InputEvents.h"
#include "platform/os/Debug.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/Widgets.h"
#include "scenes/GameApp.h"

namespace {
// The words are views into `text`, not copies, so the text has to outlive them.
std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        size_t j = i;
        while (j < text.size() && text[j] != ' ' && text[j] != '\t') ++j;
        // Blanks at the end of the text leave an empty piece here, which is not a word.
        if (j > i) words.push_back(text.substr(i, j - i));
        i = j;
    }
    return words;
}

// The words after the first `n`, as written.
std::string_view After(std::string_view text, size_t n) {
    // Blanks inside and after the rest are kept, so names of several words survive: with n = 1,
    // "open My  Level" gives "My  Level". If there are no more words the result is empty.
    size_t i = 0;
    for (size_t w = 0; w < n; ++w) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
    }
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    return text.substr(i);
}

// The whole word must be a number that fits an int; "3a" and "99999999999" both fail. Negative
// numbers pass, so the callers test the range.
bool Whole(std::string_view s, int& out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && ec == std::errc() && end == s.data() + s.size();
}

// Wants exactly `count` numbers from word `from` on, columns and rows in turn. In "stroke 0 1 9 1"
// with from = 1 the even offsets 0 and 9 are columns and the odd ones are rows. Numbers are
// appended to `out`, so it should start empty.
bool Cells(const std::vector<std::string_view>& w, size_t from, size_t count, std::vector<int>& out) {
    if (w.size() != from + count) return false;
    for (size_t i = from; i < w.size(); ++i) {
        int v = 0;
        if (!Whole(w[i], v)) return false;
        const bool col = (i - from) % 2 == 0;
        if (v < 0 || v >= (col ? COL : ROW)) return false;
        out.push_back(v);
    }
    return true;
}

struct Simple {
    const char* word;
    const char* button;  // pressed as `tap` presses it
};
// Both entry points search this table before kVerbs, so a word listed in both would act as a plain
// button.
const Simple kButtons[] = {{"undo", "_undoButton"},     {"redo", "_redoButton"},
                           {"clear", "_clearButton"},   {"test", "_testButton"},
                           {"save", "_saveButton"},     {"new", "_newButton"},
                           {"accept", "_acceptButton"}, {"certify", "_certifyButton"},
                           {"keep", "_keepButton"},     {"play", "_playSharedButton"}};

// Gives nullptr when the active scene has no live editor. The pointer is good only while that
// object lives, so it is looked up anew where frames may have changed the scene.
LevelEditor* EditorOf(GameApp& app) {
    for (auto& g : app.engine().activeScene().Objects())
        if (!g->IsDestroyed())
            if (auto* e = g->GetComponent<LevelEditor>()) return e;
    return nullptr;
}

bool Press(EditorScriptContext& c, const std::string& name, std::string& error) {
    // The active scene is searched before the persistent one, and the first visible object of that
    // name with a pressable button is used. Objects that are destroyed or inactive are passed
    // over, so a hidden button fails with the message below.
    for (Scene* s : {&c.app.engine().activeScene(), &c.app.engine().persistentScene()})
        for (auto& g : s->Objects())
            if (g->name == name && !g->IsDestroyed() && g->activeInHierarchy())
                if (Button* b = FindPressableButton(*g)) {
                    b->Press();
                    // A false from here means the run must stop, and `error` is left as it was.
                    return c.step();
                }
    error = "'" + name + "' cannot be pressed now";
    return false;
}
}  // namespace

namespace {
using WordList = std::vector<std::string_view>;

// One editor line under way: the words, the editor they act on, and where a failure says why.
struct EditorLine {
    EditorScriptContext& c;
    LevelEditor* editor;
    const WordList& w;
    // The line as written, for arguments that may hold blanks, which the split words would lose.
    std::string_view text;
    std::string& error;
    // Always false, so a verb can report and leave in one statement.
    bool Fail(std::string why) {
        error = std::move(why);
        return false;
    }
};

// A verb's row: whether its words are right ("" or what is wrong), checked before the run, and what it does.
struct Verb {
    const char* word;
    // Gets the words alone, with no editor, so it can judge only their form and not whether a
    // level or button exists.
    std::string (*check)(const WordList& w);
    bool (*run)(EditorLine& l);
};

std::string NothingMore(const WordList& w) {
    return w.size() == 1 ? "" : "editor " + std::string(w[0]) + " takes nothing more";
}

std::string OneOfThePalette(const WordList& w) {
    if (w.size() == 2 && PaletteKind(w[1])) return "";
    // The message is built from the palette itself, so it keeps up when entries change.
    std::string names;
    for (const PaletteEntry& e : EditorPalette()) names += (names.empty() ? "" : ", ") + std::string(e.name);
    return "editor pick takes one of " + names;
}

// Takes two words or more, since a name may contain blanks; After() later fetches it whole.
std::string NeedsAName(const WordList& w) {
    return w.size() >= 2 ? ""
                         : "editor " + std::string(w[0]) + " needs a " + (w[0] == "import" ? "file" : "name");
}

// A tap on a cell, or a drag from one cell to another through the cells between.
bool Drag(EditorLine& l) {
    if (!l.editor->session().open) return l.Fail("no level is open to paint");
    const bool paint = l.w[0] == "paint";
    std::vector<int> v;
    // The result is not tested: the verb's check has already accepted these words, and the
    // indexing below depends on that.
    Cells(l.w, 1, paint ? 2 : 4, v);
    const int c1 = v[0], r1 = v[1], c2 = paint ? v[0] : v[2], r2 = paint ? v[1] : v[3];
    // CellOnScreen takes the row first, while the script's words give the column first.
    l.c.finger.Down(l.editor->CellOnScreen(r1, c1));
    if (!l.c.step()) return false;
    // The longer of the two distances, so each move advances at most one cell either way and no
    // column or row is skipped. For paint both ends are the same cell, steps is 0 and the finger
    // just goes down and up.
    const int steps = std::max(std::abs(c2 - c1), std::abs(r2 - r1));
    for (int i = 1; i <= steps; ++i) {
        // Rounds a point on the straight line to the nearest cell, halves away from zero. From
        // column 0, row 0 to column 4, row 2 there are 4 steps, and the finger passes (1,1),
        // (2,1), (3,2) and (4,2).
        const int col = c1 + static_cast<int>(std::lround(static_cast<double>(c2 - c1) * i / steps));
        const int row = r1 + static_cast<int>(std::lround(static_cast<double>(r2 - r1) * i / steps));
        l.c.finger.Move(l.editor->CellOnScreen(row, col));
        if (!l.c.step()) return false;
    }
    l.c.finger.Up();
    return l.c.step();
}

// The bar's name opens the keyboard with the old name; it is rubbed out, the new one typed and kept.
bool Name(EditorLine& l) {
    if (!Press(l.c, "_nameButton", l.error)) return false;
    // The length is read once, before the first Backspace, so the count holds even if the name
    // changes meanwhile. Each key gets a frame of its own.
    for (size_t i = l.editor->session().name.size(); i > 0; --i) {
        l.c.keys.push_back(Key::Backspace);
        if (!l.c.step()) return false;
    }
    l.c.typed = std::string(After(l.text, 1));
    if (!l.c.step()) return false;
    // Return waits for the next frame, after the text has been taken in.
    l.c.keys.push_back(Key::Return);
    return l.c.step();
}

bool Targets(EditorLine& l) {
    // Starts from the present targets, so that "limit" leaves the stars alone and "stars" leaves
    // the limit alone.
    LevelTargets t = l.editor->session().model.targets();
    if (l.w[0] == "limit") {
        Whole(l.w[1], t.limit);
    } else {
        Whole(l.w[1], t.star1);
        Whole(l.w[2], t.star2);
        Whole(l.w[3], t.star3);
    }
    l.editor->session().model.SetTargets(t);
    l.editor->session().targetsSet = true;
    // Marks the change as unsaved, so OnTheList refuses to leave this level until it is saved.
    l.editor->session().saved = false;
    l.editor->ShowTargets(false);
    return l.c.step();
}

// Open, delete or share an own level, picked on the list by its name.
bool OnTheList(EditorLine& l) {
    const std::string id = l.editor->store().Find(After(l.text, 1));
    if (id.empty()) return l.Fail("there is no own level named '" + EchoText(After(l.text, 1)) + "'");
    if (l.editor->session().open && !l.editor->session().saved)
        return l.Fail("the level on the table is not saved");
    // The order matters: the list is shown, then the level is selected, and only then is the
    // button pressed that acts on the selection.
    l.editor->ShowList();
    l.editor->Select(id);
    if (l.w[0] == "open") return Press(l.c, "_openButton", l.error);
    if (l.w[0] == "share") return Press(l.c, "_shareButton", l.error);
    // Deleting asks first: the second tap deletes.
    return Press(l.c, "_deleteButton", l.error) && Press(l.c, "_deleteButton", l.error);
}

const Verb kVerbs[] = {
    {"back", NothingMore,
     [](EditorLine& l) {
         // What the back key and the bar's back button do.
         l.editor->Back();
         return l.c.step();
     }},
    {"pick", OneOfThePalette,
     [](EditorLine& l) { return Press(l.c, "pick_" + std::string(l.w[1]), l.error); }},
    {"paint",
     [](const WordList& w) -> std::string {
         std::vector<int> cells;
         return Cells(w, 1, 2, cells)
                    ? ""
                    : "editor paint takes a column 0-9 and a row 0-13, like 'editor paint 3 4'";
     },
     Drag},
    {"stroke",
     [](const WordList& w) -> std::string {
         std::vector<int> cells;
         return Cells(w, 1, 4, cells)
                    ? ""
                    : "editor stroke takes two cells, column and row each, like 'editor stroke 0 1 9 1'";
     },
     Drag},
    {"mirror",
     [](const WordList& w) -> std::string {
         return w.size() == 2 && (w[1] == "on" || w[1] == "off") ? "" : "editor mirror takes on or off";
     },
     [](EditorLine& l) {
         // The button toggles, so it is pressed only when the state differs. If the mirror is
         // already as wanted, the line succeeds without running a frame.
         if (l.editor->session().model.mirror() == (l.w[1] == "on")) return true;
         return Press(l.c, "_mirrorButton", l.error);
     }},
    {"limit",
     [](const WordList& w) -> std::string {
         int n = 0;
         return w.size() == 2 && Whole(w[1], n) && n >= 1
                    ? ""
                    : "editor limit takes a whole number of moves from 1";
     },
     Targets},
    {"stars",
     [](const WordList& w) -> std::string {
         int n = 0;
         bool ok = w.size() == 4;
         // `ok` is tested first, so w[i] is not read when there are too few words. The scores need
         // not rise from one to the next.
         for (size_t i = 1; ok && i < 4; ++i) ok = Whole(w[i], n) && n >= 0;
         return ok ? "" : "editor stars takes three scores, like 'editor stars 100 250 400'";
     },
     Targets},
    {"paste",
     [](const WordList& w) -> std::string {
         return w.size() >= 2 ? "" : "editor paste needs a level's code or link";
     },
     [](EditorLine& l) {
         // What the player copied, then PASTE.
         l.c.app.application().SetClipboard(std::string(After(l.text, 1)));
         l.editor->ShowList();
         return Press(l.c, "_pasteButton", l.error);
     }},
    {"name", NeedsAName, Name},
    {"open", NeedsAName, OnTheList},
    {"delete", NeedsAName, OnTheList},
    {"share", NeedsAName, OnTheList},
    {"import", NeedsAName,
     [](EditorLine& l) {
         // Goes straight to the store, with no button pressed. An empty id means the file was
         // refused, and Import gets l.error to say why.
         const std::string id = l.editor->store().Import(std::string(After(l.text, 1)), l.error);
         if (id.empty()) return false;
         l.editor->ShowList();
         l.editor->Select(id);
         return l.c.step();
     }},
    {"export",
     [](const WordList& w) -> std::string {
         // Exactly three words, so unlike the other verbs this one cannot take a name with a blank
         // in it.
         return w.size() == 3 ? "" : "editor export takes a level's name and a file";
     },
     [](EditorLine& l) {
         const std::string id = l.editor->store().Find(l.w[1]);
         if (id.empty()) return l.Fail("there is no own level named '" + EchoText(l.w[1]) + "'");
         return l.editor->store().Export(id, std::string(l.w[2]), l.error) && l.c.step();
     }},
};

const Verb* FindVerb(std::string_view word) {
    for (const Verb& v : kVerbs)
        if (word == v.word) return &v;
    return nullptr;
}

// A button's verb; certify plays to its end, as the player would wait for it.
bool PressFor(EditorScriptContext& c, LevelEditor* editor, const Simple& s, std::string& error) {
    if (!Press(c, s.button, error)) return false;
    if (std::string_view(s.word) != "certify") return true;
    for (int frames = 0; editor->Certifying(); ++frames) {
        // A bound, so that a certification that never ends cannot hang the script: it gives up
        // past 36000 frames.
        if (frames > 60 * 600) {
            error = "the certification did not end";
            return false;
        }
        if (!c.step()) return false;
        // The step may have closed the editor or changed the scene, so the old pointer must not be
        // used again. If no editor is left, the certification is over and counts as done.
        editor = EditorOf(c.app);
        if (!editor) return true;
    }
    return true;
}
}  // namespace

std::string CheckEditorCommand(std::string_view text) {
    const WordList w = Words(text);
    if (w.empty()) return "editor needs what to do";
    for (const Simple& s : kButtons)
        if (w[0] == s.word) return NothingMore(w);
    if (const Verb* v = FindVerb(w[0])) return v->check(w);
    return "editor cannot '" + EchoText(w[0]) + "'";
}

// Does not call CheckEditorCommand itself; a verb run with unchecked words could read past the end
// of the list. `error` is set for a command that cannot be done, but may stay unset when a step
// asks the run to stop.
bool RunEditorCommand(EditorScriptContext& c, std::string_view text, std::string& error) {
    const WordList w = Words(text);
    const std::string verb(w.empty() ? "" : w[0]);
    LevelEditor* editor = EditorOf(c.app);
    if (!editor) {
        error = "the editor is not open (this is the " + c.app.engine().activeScene().name() + " scene)";
        return false;
    }
    for (const Simple& s : kButtons)
        if (verb == s.word) return PressFor(c, editor, s, error);
    if (const Verb* v = FindVerb(verb)) {
        // Holds references to the locals here, so it must not be kept beyond this call.
        EditorLine line{c, editor, w, text, error};
        return v->run(line);
    }
    error = "editor cannot '" + EchoText(verb) + "'";
    return false;
}
