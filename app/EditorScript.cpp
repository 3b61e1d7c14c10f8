#include "app/EditorScript.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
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
std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        size_t j = i;
        while (j < text.size() && text[j] != ' ' && text[j] != '\t') ++j;
        if (j > i) words.push_back(text.substr(i, j - i));
        i = j;
    }
    return words;
}

// The words after the first `n`, as written.
std::string_view After(std::string_view text, size_t n) {
    size_t i = 0;
    for (size_t w = 0; w < n; ++w) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
    }
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    return text.substr(i);
}

bool Whole(std::string_view s, int& out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && ec == std::errc() && end == s.data() + s.size();
}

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
const Simple kButtons[] = {{"undo", "_undoButton"},     {"redo", "_redoButton"},
                           {"clear", "_clearButton"},   {"test", "_testButton"},
                           {"save", "_saveButton"},     {"new", "_newButton"},
                           {"accept", "_acceptButton"}, {"certify", "_certifyButton"},
                           {"keep", "_keepButton"},     {"play", "_playSharedButton"}};

LevelEditor* EditorOf(GameApp& app) {
    for (auto& g : app.engine().activeScene().Objects())
        if (!g->IsDestroyed())
            if (auto* e = g->GetComponent<LevelEditor>()) return e;
    return nullptr;
}

bool Press(EditorScriptContext& c, const std::string& name, std::string& error) {
    for (Scene* s : {&c.app.engine().activeScene(), &c.app.engine().persistentScene()})
        for (auto& g : s->Objects())
            if (g->name == name && !g->IsDestroyed() && g->activeInHierarchy())
                if (Button* b = FindPressableButton(*g)) {
                    b->Press();
                    return c.step();
                }
    error = "'" + name + "' cannot be pressed now";
    return false;
}
}  // namespace

std::string CheckEditorCommand(std::string_view text) {
    const std::vector<std::string_view> w = Words(text);
    if (w.empty()) return "editor needs what to do";
    const std::string_view verb = w[0];
    std::vector<int> cells;
    for (const Simple& s : kButtons)
        if (verb == s.word) return w.size() == 1 ? "" : "editor " + std::string(verb) + " takes nothing more";
    if (verb == "back") return w.size() == 1 ? "" : "editor back takes nothing more";
    if (verb == "pick")
        return w.size() == 2 && PaletteKind(w[1])
                   ? ""
                   : "editor pick takes one of blue, green, white, purple, red, "
                     "yellow, bronze, silver, gold, block, eraser";
    if (verb == "paint")
        return Cells(w, 1, 2, cells)
                   ? ""
                   : "editor paint takes a column 0-9 and a row 0-13, like 'editor paint 3 4'";
    if (verb == "stroke")
        return Cells(w, 1, 4, cells)
                   ? ""
                   : "editor stroke takes two cells, column and row each, like 'editor stroke 0 1 9 1'";
    if (verb == "mirror")
        return w.size() == 2 && (w[1] == "on" || w[1] == "off") ? "" : "editor mirror takes on or off";
    if (verb == "limit") {
        int n = 0;
        return w.size() == 2 && Whole(w[1], n) && n >= 1
                   ? ""
                   : "editor limit takes a whole number of moves from 1";
    }
    if (verb == "stars") {
        int n = 0;
        bool ok = w.size() == 4;
        for (size_t i = 1; ok && i < 4; ++i) ok = Whole(w[i], n) && n >= 0;
        return ok ? "" : "editor stars takes three scores, like 'editor stars 100 250 400'";
    }
    if (verb == "paste") return w.size() >= 2 ? "" : "editor paste needs a level's code or link";
    if (verb == "name" || verb == "open" || verb == "delete" || verb == "import" || verb == "share")
        return w.size() >= 2
                   ? ""
                   : "editor " + std::string(verb) + " needs a " + (verb == "import" ? "file" : "name");
    if (verb == "export") return w.size() == 3 ? "" : "editor export takes a level's name and a file";
    return "editor cannot '" + EchoText(verb) + "'";
}

bool RunEditorCommand(EditorScriptContext& c, std::string_view text, std::string& error) {
    const std::vector<std::string_view> w = Words(text);
    const std::string verb(w.empty() ? "" : w[0]);
    LevelEditor* editor = EditorOf(c.app);
    if (!editor) {
        error = "the editor is not open (this is the " + c.app.engine().activeScene().name() + " scene)";
        return false;
    }
    for (const Simple& s : kButtons) {
        if (verb != s.word) continue;
        if (!Press(c, s.button, error)) return false;
        if (verb != "certify") return true;
        // Played to its end, as the player would wait for it.
        for (int frames = 0; editor->Certifying(); ++frames) {
            if (frames > 60 * 600) {
                error = "the certification did not end";
                return false;
            }
            if (!c.step()) return false;
            editor = EditorOf(c.app);
            if (!editor) return true;
        }
        return true;
    }
    if (verb == "back") {
        // What the back key and the bar's back button do.
        editor->Back();
        return c.step();
    }
    if (verb == "pick") return Press(c, "pick_" + std::string(w[1]), error);
    if (verb == "mirror") {
        if (editor->session().model.mirror() == (w[1] == "on")) return true;
        return Press(c, "_mirrorButton", error);
    }
    if (verb == "paint" || verb == "stroke") {
        if (!editor->session().open) {
            error = "no level is open to paint";
            return false;
        }
        std::vector<int> v;
        Cells(w, 1, verb == "paint" ? 2 : 4, v);
        const int c1 = v[0], r1 = v[1], c2 = verb == "paint" ? v[0] : v[2],
                  r2 = verb == "paint" ? v[1] : v[3];
        c.finger.Down(editor->CellOnScreen(r1, c1));
        if (!c.step()) return false;
        const int steps = std::max(std::abs(c2 - c1), std::abs(r2 - r1));
        for (int i = 1; i <= steps; ++i) {
            const int col = c1 + static_cast<int>(std::lround(static_cast<double>(c2 - c1) * i / steps));
            const int row = r1 + static_cast<int>(std::lround(static_cast<double>(r2 - r1) * i / steps));
            c.finger.Move(editor->CellOnScreen(row, col));
            if (!c.step()) return false;
        }
        c.finger.Up();
        return c.step();
    }
    if (verb == "name") {
        // The bar's name opens the keyboard with the old name; it is rubbed out, the new one typed and kept.
        if (!Press(c, "_nameButton", error)) return false;
        for (size_t i = editor->session().name.size(); i > 0; --i) {
            c.keys.push_back(Key::Backspace);
            if (!c.step()) return false;
        }
        c.typed = std::string(After(text, 1));
        if (!c.step()) return false;
        c.keys.push_back(Key::Return);
        return c.step();
    }
    if (verb == "limit" || verb == "stars") {
        LevelTargets t = editor->session().model.targets();
        if (verb == "limit") {
            Whole(w[1], t.limit);
        } else {
            Whole(w[1], t.star1);
            Whole(w[2], t.star2);
            Whole(w[3], t.star3);
        }
        editor->session().model.SetTargets(t);
        editor->session().targetsSet = true;
        editor->session().saved = false;
        editor->ShowTargets(false);
        return c.step();
    }
    if (verb == "paste") {
        // What the player copied, then PASTE.
        c.app.application().SetClipboard(std::string(After(text, 1)));
        editor->ShowList();
        return Press(c, "_pasteButton", error);
    }
    if (verb == "open" || verb == "delete" || verb == "share") {
        const std::string id = editor->store().Find(After(text, 1));
        if (id.empty()) {
            error = "there is no own level named '" + EchoText(After(text, 1)) + "'";
            return false;
        }
        if (editor->session().open && !editor->session().saved) {
            error = "the level on the table is not saved";
            return false;
        }
        editor->ShowList();
        editor->Select(id);
        if (verb == "open") return Press(c, "_openButton", error);
        if (verb == "share") return Press(c, "_shareButton", error);
        // Deleting asks first: the second tap deletes.
        return Press(c, "_deleteButton", error) && Press(c, "_deleteButton", error);
    }
    if (verb == "import") {
        const std::string id = editor->store().Import(std::string(After(text, 1)), error);
        if (id.empty()) return false;
        editor->ShowList();
        editor->Select(id);
        return c.step();
    }
    if (verb == "export") {
        const std::string id = editor->store().Find(w[1]);
        if (id.empty()) {
            error = "there is no own level named '" + EchoText(w[1]) + "'";
            return false;
        }
        return editor->store().Export(id, std::string(w[2]), error) && c.step();
    }
    error = "editor cannot '" + EchoText(verb) + "'";
    return false;
}
