#include "app/StateDump.h"

#include <nlohmann/json.hpp>

#include <unordered_map>

#include "app/GameDigest.h"
#include "editor/LevelEditor.h"
#include "map/DailyChallenge.h"
#include "platform/audio/Mixer.h"
#include "platform/core/Scene.h"
#include "platform/os/Debug.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Widgets.h"
#include "scenes/GameApp.h"

using nlohmann::json;

namespace {
// Stored keys and texts are bytes, and the JSON writer throws on invalid UTF-8: every string and key goes
// through ValidUtf8, which keeps valid text as it is and turns each stray byte into the code point of the
// same value, so a dump never fails and the bytes can still be read off it.
json Utf8Only(const json& in) {
    if (in.is_string()) return ValidUtf8(in.get_ref<const std::string&>());
    if (in.is_array()) {
        json out = json::array();
        for (const json& item : in) out.push_back(Utf8Only(item));
        return out;
    }
    if (in.is_object()) {
        json out = json::object();
        for (auto it = in.begin(); it != in.end(); ++it) out[ValidUtf8(it.key())] = Utf8Only(it.value());
        return out;
    }
    return in;
}

json Prefs(const PlayerPrefs& prefs) {
    json out = json::object();
    for (const PlayerPrefs::Entry& e : prefs.All()) {
        switch (e.type) {
            case PlayerPrefs::Entry::Type::Int:
                out[e.key] = e.i;
                break;
            case PlayerPrefs::Entry::Type::Float:
                out[e.key] = e.f;
                break;
            case PlayerPrefs::Entry::Type::String:
                out[e.key] = e.s;
                break;
        }
    }
    return out;
}

json RectJson(const Rect& r) {
    return json::array({r.x, r.y, r.w, r.h});
}
json RectJson(const RectI& r) {
    return json::array({r.x, r.y, r.w, r.h});
}

// Where each shown widget lies on the output: its rectangle, or for a text the bounds of its letters; and for
// a text the size of its letters in output pixels, in `fontPx`.
std::unordered_map<const GameObject*, Rect> WidgetRects(
    Engine& engine, std::unordered_map<const GameObject*, float>& fontPx) {
    std::unordered_map<const GameObject*, Rect> rects;
    for (Scene* s : {&engine.activeScene(), &engine.persistentScene()})
        for (Canvas* canvas : s->Canvases()) {
            if (!canvas || canvas->gameObject().IsDestroyed() || !canvas->gameObject().activeInHierarchy())
                continue;
            for (const Canvas::Placed& p : canvas->Layout()) {
                const auto* text = p.object->GetComponent<Text>();
                rects[p.object] = text ? text->DrawnBounds(engine.renderer(), p.rect, p.scale) : p.rect;
                if (text) fontPx[p.object] = text->fontSize * p.scale;
            }
        }
    return rects;
}

}  // namespace

json DumpState(GameApp& app, const RecordingMixer* mixer) {
    Engine& engine = app.engine();
    json out;
    out["scene"] = engine.activeScene().name();
    out["frame"] = engine.time().frameCount;
    out["time"] = engine.time().time;
    const RenderStats drawn = engine.renderer().LastFrameStats();
    out["render"] = {{"drawCalls", drawn.drawCalls}, {"quads", drawn.quads}, {"overdraw", drawn.overdraw}};
    out["prefs"] = Prefs(app.prefs());
    out["screen"] = {{"width", engine.OutputWidth()},
                     {"height", engine.OutputHeight()},
                     {"safeArea", RectJson(engine.SafeArea())},
                     {"playfield", RectJson(engine.View())}};
    json objects = json::array(), widgets = json::array();
    std::unordered_map<const GameObject*, float> fontPx;
    const auto rects = WidgetRects(engine, fontPx);
    for (Scene* s : {&engine.activeScene(), &engine.persistentScene()}) {
        for (auto& g : s->Objects()) {
            if (g->IsDestroyed()) continue;
            if (g->GetComponent<RectTransform>()) {
                auto* text = g->GetComponent<Text>();
                auto* button = g->GetComponent<Button>();
                const auto placed = rects.find(g.get());
                // Hidden widgets, and those left out of drawing, have no place on the screen.
                // What it draws: its letters, a picture (or plain colour), or nothing of its own.
                const char* graphic = text ? "text" : g->GetComponent<Image>() ? "image" : nullptr;
                std::string path = g->name;
                for (Transform* t = g->transform().parent(); t; t = t->parent())
                    path = t->gameObject().name + "/" + path;
                widgets.push_back(
                    {{"name", g->name},
                     {"path", path},
                     {"visible", g->activeInHierarchy()},
                     {"text", text ? text->text : ""},
                     {"graphic", graphic ? json(graphic) : json()},
                     {"rect", placed == rects.end() ? json() : RectJson(placed->second)},
                     {"fontPx", fontPx.count(g.get()) ? json(fontPx.at(g.get())) : json()},
                     {"interactable", button && button->interactable && g->activeInHierarchy()}});
                continue;
            }
            Vec3 p = g->transform().position();
            objects.push_back({{"name", g->name},
                               {"tag", g->tag},
                               {"active", g->activeInHierarchy()},
                               {"x", p.x},
                               {"y", p.y}});
        }
    }
    out["objects"] = objects;
    out["widgets"] = widgets;
    json sounds = json::array();
    if (mixer)
        for (const auto& played : mixer->History())
            if (!played.loop) sounds.push_back(played.clip);
    out["sounds"] = sounds;
    json analytics = json::array();
    for (const Analytics::Event& e : app.analytics().Sent()) {
        json params = json::object();
        for (const auto& [k, v] : e.params) {
            if (const int* i = std::get_if<int>(&v))
                params[k] = *i;
            else
                params[k] = std::get<std::string>(v);
        }
        analytics.push_back({{"name", e.name}, {"params", params}});
    }
    out["analytics"] = analytics;
    if (json game = DumpGame(app); game.is_object()) out.update(game);
    out["shared"] = app.application().SharedTexts();  // texts sent to the share sheet or the clipboard
    if (json editor = DumpEditor(app); editor.is_object()) out["editor"] = editor;
    for (auto& g : app.engine().activeScene().Objects())
        if (auto* daily = g->IsDestroyed() ? nullptr : g->GetComponent<DailyChallenge>()) {
            const DailyToday& today = DailyToday::Of(app.engine());
            out["daily"] = {{"date", DailyDateText(daily->Date())},
                            {"preparing", daily->Preparing()},
                            {"progress", daily->PrepareProgress()},
                            {"result", daily->ResultText()},
                            {"certified", today.text.empty() ? json(nullptr) : json(today.text)},
                            {"shape", today.shape},
                            {"attempt", today.attempt}};
        }
    return Utf8Only(out);
}

std::string DumpStateText(GameApp& app, const RecordingMixer* mixer, int indent) {
    return DumpState(app, mixer).dump(indent);
}

json DumpEditor(GameApp& app) {
    LevelEditor* editor = nullptr;
    for (auto& g : app.engine().activeScene().Objects())
        if (!g->IsDestroyed() && !editor) editor = g->GetComponent<LevelEditor>();
    if (!editor) return nullptr;
    const EditSession& s = editor->session();
    const EditorModel& m = s.model;
    json grid = json::array();
    for (const auto& row : m.grid()) grid.push_back(LevelRowText(row));
    const WallFigures f = m.Figures();
    const LevelTargets& t = m.targets();
    json levels = json::array();
    for (const OwnLevelEntry& e : editor->store().List())
        levels.push_back({{"id", e.id},
                          {"name", e.level.name},
                          {"stars", e.level.stars},
                          {"winnable", WinnableWord(e.level.winnable)},
                          {"damaged", e.damaged},
                          {"problem", e.problem}});
    json certification = {{"running", editor->Certifying()},
                          {"progress", editor->CertifyProgress()},
                          {"winnable", WinnableWord(s.winnable)}};
    if (s.suggestion)
        certification["suggestion"] = {
            {"limit", s.suggestion->limit},
            {"stars", {s.suggestion->star1, s.suggestion->star2, s.suggestion->star3}}};
    json shared = nullptr;  // a shared level shown with PLAY and KEEP
    if (s.shared) shared = {{"name", s.shared->name}, {"level", s.shared->levelText}};
    // Where the grid lies on the output, [x, y, w, h] in pixels: no control may stand on it.
    const Vec2 first = editor->CellOnScreen(0, 0), last = editor->CellOnScreen(ROW - 1, COL - 1);
    const Vec2 next = editor->CellOnScreen(1, 1);
    const float pitchX = next.x - first.x, pitchY = next.y - first.y;
    const json gridRect = {first.x - pitchX / 2, first.y - pitchY / 2, last.x - first.x + pitchX,
                           last.y - first.y + pitchY};
    return {{"open", s.open},
            {"gridRect", gridRect},
            {"id", s.id},
            {"name", s.name},
            {"saved", s.saved},
            {"stars", s.stars},
            {"tool", PaletteName(m.picked())},
            {"mirror", m.mirror()},
            {"canUndo", m.CanUndo()},
            {"canRedo", m.CanRedo()},
            {"grid", grid},
            {"counts", {{"bricks", f.bricks}, {"hits", f.hits}, {"blocks", f.blocks}}},
            {"limit", t.limit},
            {"targets", {t.star1, t.star2, t.star3}},
            {"certification", certification},
            {"selected", editor->SelectedId()},
            {"sharedCode", editor->SharedCode()},
            {"shared", shared},
            {"levels", levels}};
}

// What a recording's digest covers (app/GameDigest.h), read back from the very text it hashes; a debugging
// field is added here, after it, and never reaches a digest.
json DumpGame(GameApp& app) {
    return json::parse(GameDigestText(CaptureGameDigestState(app)));
}
