// The editor scene: the list of the player's own levels, and the table where one is made. The grid is the
// game's wall, drawn in the world with the game's camera, brick pictures and places; the controls sit on a
// top bar (back, name, moves, save) and a dock (the palette, the tools, test and certify) clear of it at
// every phone shape, and the panels for the list, the targets and leaving open over everything.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "editor/LevelEditor.h"
#include "keys/Keys.h"
#include "kit/Palette.h"
#include "kit/ScreenKit.h"
#include "levels/LevelDesign.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/os/Application.h"
#include "platform/os/Debug.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/resources/Resources.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Widgets.h"
#include "scenes/Assets.h"
#include "scenes/AutoPlayer.h"
#include "scenes/Scenes.h"
#include "scenes/SharedObjects.h"
#include "scenes/StrongCertification.h"

namespace {
constexpr float kOrthoSize = 5;  // the game scene's camera, so the wall stands where it will in play
// Under the grid: on a narrow screen four rows (the colours, the other kinds, the tools, the test and the
// certification); on a wide one (3:4, where the grid leaves the least room below it) three longer rows.
constexpr float kDockNarrow = 696, kDockWide = 464;
constexpr float kWideCanvas = 1300;  // canvas units across from which the three rows fit
constexpr float kSlot = 136;         // the height of every control of the dock: a thumb's reach

void BuildGrid(Scene& scene, const Assets& assets, LevelEditor& editor) {
    Engine& engine = scene.engine();
    const bool marks = Keys::ColourMarksOn(engine.prefs());
    for (const PaletteEntry& e : EditorPalette()) {
        if (e.kind == TypeBrick::empty) continue;
        editor.brickSprites[static_cast<int>(e.kind)] =
            assets.SpriteOfSize(BrickSpriteName(e.kind, marks), {1, 1});
    }
    editor.brickSprites[static_cast<int>(TypeBrick::empty)] = assets.SpriteOfSize("white", {1, 1});
    editor.places = WallPlaces::For(kOrthoSize, engine.ScreenWidth(), engine.ScreenHeight());
    GameObject& wall = scene.CreateObject("grid");
    for (int r = 0; r < ROW; ++r)
        for (int c = 0; c < COL; ++c) {
            GameObject& cell = scene.CreateObject("cell", &wall);
            const Vec2 at = editor.places.Centre(r, c);
            cell.transform().localPosition = {at.x, at.y, 0};
            cell.transform().localScale = {editor.places.brickW, editor.places.brickH, 1};
            editor.cells[r * COL + c] = &cell.AddComponent<SpriteRenderer>();
        }
}

void BuildTopBar(ScreenKit& b, GameObject& screen, LevelEditor& editor) {
    GameObject& bar = b.Bar("topBar", screen, {0, 1}, {1, 1}, {0.5f, 1}, {0, kTopBarHeight}, true);
    const float rowY = -118;
    b.RoundButton("_backButton", bar, "icon_back", {0, 1}, {100, rowY}, 136, [&editor] { editor.Back(); });
    // The name: a tap on it opens the keyboard.
    GameObject& name = b.Widget("_nameButton", bar, {0, 1}, {372, rowY}, {350, kSlot});
    Button& nameButton = b.Pressable(name, "bar_back", [&editor] { editor.EditName(); });
    nameButton.targetGraphic->color = WithAlpha(Color::White(), 0.35f);
    editor._nameText =
        &b.Label("_nameText", name, "", 40, {0.5f, 0.5f}, {0, 0}, {320, 90}, Color::White(), TextAlign::Left);
    Button& moves = b.PillButton("_movesButton", bar, "button_blue", "MOVES", "", {1, 1}, {-400, rowY},
                                 {250, kSlot}, [&editor] { editor.ShowTargets(true); });
    editor._movesCaption = moves.gameObject().FindChild("caption")->GetComponent<Text>();
    editor._movesCaption->fontSize = 40;  // "61 MOVES" across a pill laid out for one short word
    b.PillButton("_saveButton", bar, "button_green", "SAVE", "", {1, 1}, {-140, rowY}, {220, kSlot},
                 [&editor] { editor.Save(); });
    editor._countsText =
        &b.Label("_countsText", screen, "", 40, {0.5f, 1}, {0, -kTopBarHeight - 52}, {1000, 60}, kPale);
}

// One palette entry: a gold ring (shown on the picked kind) and the brick itself on a button a thumb's
// height, whose faint plate shows where a tap still picks it.
void PaletteButton(ScreenKit& b, GameObject& dock, LevelEditor& editor, const PaletteEntry& e, Vec2 at,
                   bool marks) {
    GameObject& slot = b.Widget(std::string("slot_") + e.name, dock, {0.5f, 0}, at, {154, kSlot + 8});
    Image& ring = b.Plate("mark", slot, {0.5f, 0.5f}, {0, 0}, {154, kSlot + 8}, kGold);
    editor.paletteMarks.push_back(&ring.gameObject());
    GameObject& g = b.Widget(std::string("pick_") + e.name, slot, {0.5f, 0.5f}, {0, 0}, {138, kSlot});
    const TypeBrick kind = e.kind;
    Button& button = b.Pressable(g, "bar_back", [&editor, kind] { editor.Pick(kind); });
    button.targetGraphic->color = WithAlpha(Color::White(), 0.3f);
    if (kind == TypeBrick::empty)
        b.Picture("icon", g, "icon_eraser", {0.5f, 0.5f}, {0, 0}, {70, 70});
    else
        b.Picture("brick", g, BrickSpriteName(kind, marks), {0.5f, 0.5f}, {0, 0}, {126, 70});
    editor.paletteButtons.push_back(&button);
}

// Where each piece of the dock stands: x from the dock's centre, y of its centre above the dock's bottom.
struct DockPlaces {
    float height = 0;
    std::vector<Vec2> palette;
    Vec2 undo, redo, mirror, mirrorState, clear, test, certify, certifyText, progress;
    float pillWidth = 0, textWidth = 0;
};

DockPlaces NarrowDock() {
    DockPlaces d;
    d.height = kDockNarrow;
    // The six colours on top, then the metals, the block and the eraser.
    for (int i = 0; i < 11; ++i)
        d.palette.push_back(i < 6 ? Vec2{(static_cast<float>(i) - 2.5f) * 172, 546}
                                  : Vec2{(static_cast<float>(i) - 8) * 200, 400});
    d.undo = {-390, 246}, d.redo = {-130, 246}, d.mirror = {110, 246}, d.mirrorState = {222, 246};
    d.clear = {390, 246};
    d.test = {-260, 98}, d.certify = {260, 98}, d.pillWidth = 480;
    d.certifyText = {0, 650}, d.progress = {0, 620}, d.textWidth = 1000;
    return d;
}

DockPlaces WideDock() {
    DockPlaces d;
    d.height = kDockWide;
    // Eight kinds across the middle, the last three under them at the left beside the certification.
    for (int i = 0; i < 11; ++i)
        d.palette.push_back(i < 8 ? Vec2{(static_cast<float>(i) - 3.5f) * 168, 240}
                                  : Vec2{(static_cast<float>(i) - 8) * 168 - 588, 382});
    d.undo = {-600, 98}, d.redo = {-450, 98}, d.mirror = {-300, 98}, d.mirrorState = {-190, 98};
    d.clear = {-70, 98};
    d.test = {170, 98}, d.certify = {500, 98}, d.pillWidth = 300;
    d.certifyText = {250, 396}, d.progress = {250, 356}, d.textWidth = 760;
    return d;
}

void BuildDock(ScreenKit& b, const Assets& assets, GameObject& screen, LevelEditor& editor) {
    Engine& engine = b.scene().engine();
    const float across = static_cast<float>(engine.ScreenWidth()) /
                         Canvas().ScaleFactor(engine.ScreenWidth(), engine.ScreenHeight());
    const DockPlaces d = across >= kWideCanvas ? WideDock() : NarrowDock();
    GameObject& dock = b.Dock("dock", screen, d.height);
    const bool marks = Keys::ColourMarksOn(engine.prefs());
    const std::vector<PaletteEntry>& palette = EditorPalette();
    for (size_t i = 0; i < palette.size() && i < d.palette.size(); ++i)
        PaletteButton(b, dock, editor, palette[i], d.palette[i], marks);
    editor._undoButton = &b.RoundButton("_undoButton", dock, "icon_undo", {0.5f, 0}, d.undo, kSlot,
                                        [&editor] { editor.Undo(); });
    editor._redoButton = &b.RoundButton("_redoButton", dock, "icon_redo", {0.5f, 0}, d.redo, kSlot,
                                        [&editor] { editor.Redo(); });
    b.RoundButton("_mirrorButton", dock, "icon_mirror", {0.5f, 0}, d.mirror, kSlot,
                  [&editor] { editor.ToggleMirror(); });
    editor._mirrorState = &b.Label("_mirrorState", dock, "OFF", 34, {0.5f, 0}, d.mirrorState, {84, 50});
    b.RoundButton("_clearButton", dock, "icon_clear", {0.5f, 0}, d.clear, kSlot,
                  [&editor] { editor.Clear(); });
    b.PillButton("_testButton", dock, "button_orange", "TEST", "icon_play", {0.5f, 0}, d.test,
                 {d.pillWidth, kSlot}, [&editor] { editor.Test(); });
    b.PillButton("_certifyButton", dock, "button_blue", "CERTIFY", "", {0.5f, 0}, d.certify,
                 {d.pillWidth, kSlot}, [&editor] { editor.Certify(); });

    editor._certifyText =
        &b.Label("_certifyText", dock, "", 36, {0.5f, 0}, d.certifyText, {d.textWidth, 56}, kPale);
    GameObject& progress =
        b.Plate("_certifyProgress", dock, {0.5f, 0}, d.progress, {800, 18}, kTile).gameObject();
    editor._certifyProgress = &progress;
    Image& fill = b.Plate("fill", progress, {0.5f, 0.5f}, {0, 0}, {800, 18}, kGold);
    fill.filled = true;
    fill.fillAmount = 0;
    fill.sprite = assets.UiSprite("white");
    editor._certifyBar = &fill;
    progress.SetActive(false);
}

void BuildTargetsPanel(ScreenKit& b, GameObject& canvas, LevelEditor& editor) {
    ScreenKit::Screen screen = b.HiddenScreen("_targetsPanel", canvas, 1250);
    editor._targetsPanel = &screen.root;
    GameObject& box = screen.panel;
    b.Title(box, "MOVES & STARS", "button_blue");
    b.CloseButton("closeTargets", box, [&editor] { editor.ShowTargets(false); });
    editor._verdictText = &b.Label("_verdictText", box, "", 34, {0.5f, 1}, {0, -190}, {800, 50}, kPale);
    const char* captions[4] = {"MOVES", "1 STAR", "2 STARS", "3 STARS"};
    const char* names[4] = {"limit", "star1", "star2", "star3"};
    for (int i = 0; i < 4; ++i) {
        const float y = -310.f - 150.f * static_cast<float>(i);
        const int step = i == 0 ? 1 : 10;
        b.Label(std::string(names[i]) + "Caption", box, captions[i], 40, {0.5f, 1}, {-250, y}, {260, 60},
                kCaption, TextAlign::Left);
        auto change = [&editor, i](int delta) {
            if (i == 0)
                editor.StepLimit(delta);
            else
                editor.StepStar(i, delta);
        };
        b.PillButton(std::string(names[i]) + "Less", box, "button_red", "-", "", {0.5f, 1}, {10, y},
                     {136, 136}, [change, step] { change(-step); });
        editor.targetValues[i] = &b.Label(std::string(names[i]) + "Value", box, "0", 52, {0.5f, 1}, {160, y},
                                          {170, 80}, Color::White());
        b.PillButton(std::string(names[i]) + "More", box, "button_green", "+", "", {0.5f, 1}, {310, y},
                     {136, 136}, [change, step] { change(step); });
    }
    editor._acceptButton = &b.PillButton("_acceptButton", box, "button_orange", "ACCEPT", "", {0.5f, 0},
                                         {-160, 120}, {440, 136}, [&editor] { editor.AcceptSuggestion(); });
    b.PillButton("_targetsDone", box, "button_green", "DONE", "", {0.5f, 0}, {235, 120}, {260, 136},
                 [&editor] { editor.ShowTargets(false); });
}

void BuildLeavePanel(ScreenKit& b, GameObject& canvas, LevelEditor& editor) {
    ScreenKit::Screen screen = b.HiddenScreen("_leavePanel", canvas, 720);
    editor._leavePanel = &screen.root;
    GameObject& box = screen.panel;
    b.Title(box, "NOT SAVED", "button_orange");
    b.Label("leaveLine", box, "Save this level before you leave?", 40, {0.5f, 1}, {0, -230}, {800, 60},
            kPale);
    b.PillButton("_leaveSave", box, "button_green", "SAVE", "", {0.5f, 0}, {-270, 140}, {240, 136},
                 [&editor] { editor.LeaveSaving(); });
    b.PillButton("_leaveAnyway", box, "button_red", "LEAVE", "", {0.5f, 0}, {0, 140}, {240, 136},
                 [&editor] { editor.LeaveAnyway(); });
    b.PillButton("_leaveStay", box, "button_blue", "STAY", "", {0.5f, 0}, {270, 140}, {240, 136},
                 [&editor] { editor.Stay(); });
}

void BuildNamePanel(ScreenKit& b, GameObject& canvas, LevelEditor& editor) {
    ScreenKit::Screen screen = b.HiddenScreen("_namePanel", canvas, 720);
    editor._namePanel = &screen.root;
    GameObject& box = screen.panel;
    b.Title(box, "NAME", "button_blue");
    b.CloseButton("closeName", box, [&editor] { editor.NameCancel(); });
    GameObject& field = b.Plate("nameFieldBack", box, {0.5f, 1}, {0, -280}, {760, 120}, kTile).gameObject();
    editor._nameField =
        &b.Label("_nameField", field, "", 56, {0.5f, 0.5f}, {0, 0}, {720, 100}, Color::White());
    b.Label("nameHint", box, "Type the level's name", 34, {0.5f, 1}, {0, -390}, {760, 50}, kPale);
    b.PillButton("_nameDone", box, "button_green", "DONE", "", {0.5f, 0}, {-150, 130}, {260, 136},
                 [&editor] { editor.NameDone(); });
    b.PillButton("_nameCancel", box, "button_blue", "CANCEL", "", {0.5f, 0}, {150, 130}, {260, 136},
                 [&editor] { editor.NameCancel(); });
}

void BuildList(ScreenKit& b, GameObject& canvas, LevelEditor& editor) {
    GameObject& root = b.Backdrop("_listScreen", canvas);
    editor._listScreen = &root;
    GameObject& box = b.Panel(root, "_listScreenBox", 1610);
    b.Title(box, "MY LEVELS", "button_orange");
    b.CloseButton("closeList", box, [&editor] { editor.Back(); });
    for (int r = 0; r < LevelEditor::kRowsShown; ++r) {
        const std::string n = std::to_string(r + 1);
        GameObject& g =
            b.Widget("row" + n, box, {0.5f, 1}, {0, -230.f - 146.f * static_cast<float>(r)}, {780, 136});
        Button& row = b.Pressable(g, "bar_back", [&editor, r] { editor.SelectRow(r); });
        editor.rows.push_back(&row);
        editor.rowNames.push_back(
            &b.Label("name", g, "", 44, {0, 0.5f}, {260, 16}, {480, 60}, Color::White(), TextAlign::Left));
        editor.rowMarks.push_back(
            &b.Label("mark", g, "", 34, {0, 0.5f}, {260, -32}, {480, 44}, kCaption, TextAlign::Left));
        std::array<Image*, 3> stars{};
        for (int s = 0; s < 3; ++s)
            stars[s] = &b.StarSocket("socket" + std::to_string(s + 1), "star" + std::to_string(s + 1), g,
                                     {1, 0.5f}, {-190.f + 66.f * static_cast<float>(s), 0}, 60);
        editor.rowStars.push_back(stars);
    }
    const float pagerY = -230.f - 146.f * LevelEditor::kRowsShown + 6;
    b.RoundButton("_prevPage", box, "icon_back", {0.5f, 1}, {-200, pagerY}, 136,
                  [&editor] { editor.Page(-1); });
    editor._pageText = &b.Label("_pageText", box, "", 40, {0.5f, 1}, {0, pagerY}, {240, 60}, kPale);
    b.RoundButton("_nextPage", box, "icon_next", {0.5f, 1}, {200, pagerY}, 136,
                  [&editor] { editor.Page(1); });
    editor._listStatus = &b.Label("_listStatus", box, "", 34, {0.5f, 0}, {0, 526}, {800, 50}, kPale);
    struct Action {
        const char* name;
        const char* caption;
        const char* sprite;
        Vec2 at;
        void (LevelEditor::*act)();
    };
    const Action actions[] = {
        {"_newButton", "NEW", "button_green", {-260, 396}, &LevelEditor::NewLevel},
        {"_openButton", "OPEN", "button_orange", {0, 396}, &LevelEditor::OpenSelected},
        {"_deleteButton", "DELETE", "button_red", {260, 396}, &LevelEditor::DeleteSelected},
        {"_shareButton", "SHARE", "button_green", {-130, 246}, &LevelEditor::ShareSelected},
        {"_pasteButton", "PASTE", "button_orange", {130, 246}, &LevelEditor::PasteCode},
        {"_renameButton", "RENAME", "button_blue", {-260, 96}, &LevelEditor::RenameSelected},
        {"_exportButton", "EXPORT", "button_blue", {0, 96}, &LevelEditor::ExportSelected},
        {"_importButton", "IMPORT", "button_blue", {260, 96}, &LevelEditor::ImportLevel},
    };
    for (const Action& a : actions)
        b.PillButton(a.name, box, a.sprite, a.caption, "", {0.5f, 0}, a.at, {240, 136},
                     [&editor, act = a.act] { (editor.*act)(); });
}

void BuildSharePanel(ScreenKit& b, GameObject& canvas, LevelEditor& editor) {
    ScreenKit::Screen screen = b.HiddenScreen("_sharePanel", canvas, 820);
    editor._sharePanel = &screen.root;
    GameObject& box = screen.panel;
    b.Title(box, "SHARE", "button_green");
    b.CloseButton("closeShare", box, [&editor] { editor.CloseShare(); });
    for (size_t i = 0; i < editor.shareLines.size(); ++i)
        editor.shareLines[i] = &b.Label("_shareLine" + std::to_string(i + 1), box, "", 40, {0.5f, 1},
                                        {0, -240.f - 64.f * static_cast<float>(i)}, {860, 60}, Color::White(),
                                        TextAlign::Center, false);
    editor._shareNote = &b.Label("_shareNote", box, "", 34, {0.5f, 1}, {0, -470}, {860, 50}, kPale);
    b.PillButton("_shareDone", box, "button_green", "DONE", "", {0.5f, 0}, {0, 120}, {260, 136},
                 [&editor] { editor.CloseShare(); });
}

// A shared level before it is kept: its wall in small, as the game will build it.
void BuildSharedPanel(ScreenKit& b, GameObject& canvas, LevelEditor& editor) {
    ScreenKit::Screen screen = b.HiddenScreen("_sharedPanel", canvas, 1280);
    editor._sharedPanel = &screen.root;
    GameObject& box = screen.panel;
    b.Title(box, "SHARED LEVEL", "button_orange");
    b.CloseButton("closeShared", box, [&editor] { editor.CloseShared(); });
    editor._sharedName = &b.Label("_sharedName", box, "", 52, {0.5f, 1}, {0, -230}, {860, 70}, kGold);
    GameObject& wall = b.Plate("sharedWall", box, {0.5f, 1}, {0, -580}, {740, 540}, kTile).gameObject();
    constexpr float kCellW = 70, kCellH = 35, kGap = 2;
    for (int r = 0; r < ROW; ++r)
        for (int c = 0; c < COL; ++c) {
            const Vec2 at{(static_cast<float>(c) - 4.5f) * (kCellW + kGap),
                          (6.5f - static_cast<float>(r)) * (kCellH + kGap)};
            editor.sharedCells[r * COL + c] =
                &b.Picture("cell", wall, "white", {0.5f, 0.5f}, at, {kCellW, kCellH});
        }
    editor._sharedFigures = &b.Label("_sharedFigures", box, "", 38, {0.5f, 1}, {0, -900}, {860, 56}, kPale);
    b.PillButton("_playSharedButton", box, "button_orange", "PLAY", "icon_play", {0.5f, 0}, {-150, 120},
                 {270, 136}, [&editor] { editor.PlayShared(); });
    b.PillButton("_keepButton", box, "button_green", "KEEP", "", {0.5f, 0}, {150, 120}, {270, 136},
                 [&editor] { editor.KeepShared(); });
}

}  // namespace

void BuildEditorScene(Scene& scene, const Assets& assets) {
    Engine& engine = scene.engine();
    AddSoundManager(scene, assets);
    AddAdsManager(scene, assets);
    AddNoticeBanner(scene, assets);
    Camera& camera = AddMainCamera(scene);
    camera.orthographicSize = kOrthoSize;
    const float visibleWidth =
        kOrthoSize * 2 * static_cast<float>(engine.ScreenWidth()) / static_cast<float>(engine.ScreenHeight());
    GameObject& back = scene.CreateObject("background");
    auto& picture = back.AddComponent<SpriteRenderer>();
    picture.sprite = assets.SpriteOfSize("background", {visibleWidth, kOrthoSize * 2});
    picture.sortingOrder = -100;

    GameObject& controller = scene.CreateObject("LevelEditor");
    auto& editor = controller.AddComponent<LevelEditor>();
    editor.camera = &camera;
    const std::string resources = engine.resources().Root();
    editor.makeCertifyJob = [resources, seeds = editor.certifySeeds](const std::string& text) {
        return std::make_unique<StrongCertification>(resources, text, seeds, LevelEditor::kSliceFrames);
    };
    BuildGrid(scene, assets, editor);

    ScreenKit b(scene, assets, kMapScreens);
    GameObject& hud = scene.CreateObject("EditorHud");
    hud.AddComponent<Canvas>().sortingOrder = 10;
    GameObject& screen = scene.CreateObject("_editScreen", &hud);
    screen.AddComponent<RectTransform>().Stretch();
    editor._editScreen = &screen;
    BuildTopBar(b, screen, editor);
    BuildDock(b, assets, screen, editor);

    GameObject& panels = scene.CreateObject("EditorScreens");
    panels.AddComponent<Canvas>().sortingOrder = 20;
    BuildList(b, panels, editor);
    BuildTargetsPanel(b, panels, editor);
    BuildLeavePanel(b, panels, editor);
    BuildNamePanel(b, panels, editor);
    BuildSharePanel(b, panels, editor);
    BuildSharedPanel(b, panels, editor);
    // A shared level's link opens the game it was shared from: the configured page, else this page.
    editor.linkBase = ProjectPage().empty() ? engine.application().pageAddress : ProjectPage();
}
