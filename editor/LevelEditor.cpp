#include "editor/LevelEditor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "editor/LevelCode.h"
#include "gameplay/Notices.h"
#include "gameplay/PlayField.h"
#include "kit/Palette.h"
#include "levels/TrialLevel.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/os/Application.h"
#include "platform/os/Debug.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/Widgets.h"
#include "services/SoundManager.h"

namespace {
bool Shown(const GameObject* g) {
    return g && g->activeInHierarchy();
}

}  // namespace

WallPlaces WallPlaces::For(double ortho, int screenW, int screenH, float gapShare) {
    WallPlaces p;
    p.width = ortho * 2.0 * screenW / std::max(1, screenH);
    p.brickW = static_cast<float>(p.width * (0.1 - gapShare));
    p.brickH = p.brickW / 2;
    p.gap = static_cast<float>(p.width * gapShare);
    // The wall is built from the grid's top down, then its container settles it by the screen's width.
    const double settle = (5.46 - p.width) * 0.1;
    p.top = static_cast<float>(ortho * PlayField::kGridTop + settle) - p.gap / 2;
    p.left = static_cast<float>(-p.width / 2);
    return p;
}

Vec2 WallPlaces::Centre(int row, int col) const {
    const float x = left + (col + 0.5f) * (brickW + gap);
    const float y = top + gap / 2 - ((row + 0.5f) * brickH + (row + 1) * gap);
    return {x, y};
}

bool WallPlaces::CellAt(Vec2 world, int& row, int& col) const {
    col = static_cast<int>(std::floor((world.x - left) / (brickW + gap)));
    row = static_cast<int>(std::floor((top - world.y) / (brickH + gap)));
    return row >= 0 && row < ROW && col >= 0 && col < COL;
}

void LevelEditor::Awake() {
    self_ = std::make_shared<LevelEditor*>(this);
    session_ = &EditSession::Of(engine());
    if (!session_->store) {
        session_->store = std::make_shared<OwnLevels>(engine().prefs().Folder());
        Application& app = engine().application();
        session_->store->written = [&app] { app.FilesWritten(); };
    }
    // The list is there from the first frame a finger can reach it.
    RefreshList();
}

void LevelEditor::Start() {
    if (session_->testing) {
        // Back from a test play: the grid is as it was; a win may better the level's stars.
        session_->testing = false;
        if (TrialLevel* trial = TrialLevel::Find(engine())) {
            trial->playing = false;
            if (trial->ended == "Won" && trial->stars > session_->stars) {
                session_->stars = std::min(3, trial->stars);
                if (!session_->id.empty() && session_->saved) {
                    std::string error;
                    OwnLevel level{session_->name, session_->stars, session_->winnable,
                                   session_->model.Text()};
                    if (store().Save(session_->id, level, error).empty()) Tell("STARS NOT SAVED", error);
                }
            }
        }
    }
    if (session_->shared)
        if (TrialLevel* trial = TrialLevel::Find(engine())) trial->playing = false;  // back from its play
    Refresh();
    if (!session_->pendingCode.empty()) OpenCode(std::exchange(session_->pendingCode, {}));
}

void LevelEditor::OnDestroy() {
    self_.reset();
    job_.reset();
    engine().application().textInput = false;
}

void LevelEditor::Update() {
    if (input().GetKeyDown(Key::Escape)) Back();
    if (Shown(_namePanel)) Typing();
    if (session_->open && !Shown(_targetsPanel) && !Shown(_leavePanel) && !Shown(_namePanel) &&
        !Shown(_sharedPanel))
        Touches();
    if (job_) {
        const bool done = StepAndShow(*job_, engine(), _certifyBar, _certifyText, "CERTIFYING");
        progress_ = job_->Progress();
        if (done) FinishCertify();
    }
}

void LevelEditor::Touches() {
    Input& in = input();
    bool seen = false;
    for (int i = 0; i < in.touchCount(); ++i) {
        const Touch t = in.GetTouch(i);
        int row = 0, col = 0;
        const Vec3 world = camera ? camera->ScreenToWorldPoint(t.position) : Vec3{};
        const bool onGrid = camera && places.CellAt({world.x, world.y}, row, col);
        if (finger_ < 0 && t.phase == TouchPhase::Began && onGrid && !job_) {
            finger_ = t.fingerId;
            strokeBefore_ = session_->model.grid();
            session_->model.BeginStroke(row, col);
            RefreshGrid();
        }
        if (t.fingerId != finger_) continue;
        seen = true;
        if (onGrid && t.phase != TouchPhase::Began) session_->model.StrokeTo(row, col);
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
            session_->model.EndStroke();
            finger_ = -1;
            if (session_->model.grid() != strokeBefore_) Changed();
        }
        RefreshGrid();
    }
    // A finger that went without a word (the UI took it, the scene lost focus) ends its stroke too.
    if (finger_ >= 0 && !seen) {
        session_->model.EndStroke();
        finger_ = -1;
        if (session_->model.grid() != strokeBefore_) Changed();
    }
}

Vec2 LevelEditor::CellOnScreen(int row, int col) const {
    if (!camera) return {};
    const Vec2 c = places.Centre(row, col);
    return camera->WorldToScreenPoint({c.x, c.y, 0});
}

void LevelEditor::Pick(TypeBrick kind) {
    session_->model.Pick(kind);
    Refresh();
}

void LevelEditor::Undo() {
    if (session_->model.Undo()) Changed();
}

void LevelEditor::Redo() {
    if (session_->model.Redo()) Changed();
}

void LevelEditor::ToggleMirror() {
    session_->model.SetMirror(!session_->model.mirror());
    Refresh();
}

void LevelEditor::Clear() {
    if (session_->model.Clear()) Changed();
}

void LevelEditor::Changed() {
    // What was certified, or is being certified, is not this level any more.
    job_.reset();
    session_->saved = false;
    session_->winnable = Winnable::unknown;
    session_->suggestion.reset();
    if (!session_->targetsSet) session_->model.SetTargets(TargetsBeforePlay(session_->model.Figures()));
    Refresh();
}

bool LevelEditor::CanPlay(const char* what) {
    const WallFigures f = session_->model.Figures();
    if (f.bricks == 0) {
        Tell(std::string("NOTHING TO ") + what,
             "Place a brick to clear first; a level without one is a draft");
        return false;
    }
    if (session_->model.targets().limit < 1) {
        Tell(std::string("NOTHING TO ") + what, "Give the level at least one move");
        return false;
    }
    return true;
}

void LevelEditor::Test() {
    if (job_ || !CanPlay("TEST")) return;
    SoundManager::Click();
    session_->testing = true;
    TrialLevel::Begin(engine(), session_->model.Text(), scene().name());
    engine().scenes().LoadScene("Game");
}

void LevelEditor::Certify() {
    if (job_ || !CanPlay("CERTIFY")) return;
    if (!makeCertifyJob) return Tell("CANNOT CERTIFY", "This build has no autoplayer");
    SoundManager::Click();
    job_ = makeCertifyJob(session_->model.Text());
    progress_ = 0;
    Refresh();
}

void LevelEditor::FinishCertify() {
    const std::vector<StrongRun> runs = job_->Runs();
    job_.reset();
    const bool all =
        !runs.empty() && std::all_of(runs.begin(), runs.end(), [](const StrongRun& r) { return r.won; });
    session_->winnable = all ? Winnable::yes : Winnable::no;
    // Numbers from runs that never won would only mislead.
    if (all)
        session_->suggestion = TargetsFromPlay(session_->model.Figures(), runs);
    else
        session_->suggestion.reset();
    // The verdict is kept with the level: it has to be saved.
    session_->saved = false;
    ShowTargets(true);
    Refresh();
}

void LevelEditor::ShowTargets(bool show) {
    if (_targetsPanel) _targetsPanel->SetActive(show);
    Refresh();
}

void LevelEditor::StepLimit(int delta) {
    LevelTargets t = session_->model.targets();
    t.limit = std::clamp(t.limit + delta, 1, 999);
    session_->model.SetTargets(t);
    session_->saved = false;
    session_->targetsSet = true;
    Refresh();
}

void LevelEditor::StepStar(int star, int delta) {
    LevelTargets t = session_->model.targets();
    int* value = star == 1 ? &t.star1 : star == 2 ? &t.star2 : &t.star3;
    *value = std::clamp(*value + delta, 0, 99990);
    session_->model.SetTargets(t);
    session_->saved = false;
    session_->targetsSet = true;
    Refresh();
}

void LevelEditor::AcceptSuggestion() {
    if (!session_->suggestion) return;
    session_->model.SetTargets(*session_->suggestion);
    session_->saved = false;
    session_->targetsSet = true;
    Refresh();
}

void LevelEditor::SetName(const std::string& name) {
    session_->name = CleanLevelName(name);
    session_->saved = false;
    Refresh();
}

void LevelEditor::ShowName(bool show) {
    if (_namePanel) _namePanel->SetActive(show);
    engine().application().textInput = show;
    if (_nameField) _nameField->text = typing_ + "|";
}

void LevelEditor::EditName() {
    SoundManager::Click();
    renaming_.clear();
    typing_ = session_->name;
    ShowName(true);
}

void LevelEditor::RenameSelected() {
    if (selected_.empty()) return Tell("NOTHING RENAMED", "Pick a level from the list first");
    std::string error;
    std::optional<OwnLevel> level = store().Load(selected_, error);
    if (!level) return Tell("CANNOT RENAME", error);
    SoundManager::Click();
    renaming_ = selected_;
    typing_ = level->name;
    ShowName(true);
}

void LevelEditor::Typing() {
    Input& in = input();
    for (char c : in.TextTyped()) {
        const unsigned char u = static_cast<unsigned char>(c);
        // What a name can keep (see CleanLevelName): the rest is not taken at all, so what shows is what
        // stays.
        if (u >= 0x20 && u <= 0x7e && typing_.size() < kMaxNameLength) typing_ += c;
    }
    if (in.GetKeyDown(Key::Backspace) && !typing_.empty()) typing_.pop_back();
    if (_nameField) _nameField->text = typing_ + "|";
    if (in.GetKeyDown(Key::Return)) NameDone();
}

void LevelEditor::NameDone() {
    ShowName(false);
    if (renaming_.empty()) return SetName(typing_);
    std::string error;
    if (!store().Rename(renaming_, typing_, error)) Tell("NOT RENAMED", error);
    if (session_->id == renaming_) session_->name = CleanLevelName(typing_);
    renaming_.clear();
    RefreshList();
}

void LevelEditor::NameCancel() {
    renaming_.clear();
    ShowName(false);
}

void LevelEditor::Save() {
    std::string error;
    OwnLevel level{session_->name, session_->stars, session_->winnable, session_->model.Text()};
    const std::string id = store().Save(session_->id, level, error);
    if (id.empty()) return Tell("NOT SAVED", error);
    SoundManager::Click();
    session_->id = id;
    session_->saved = true;
    Debug::Log("Editor: saved '" + session_->name + "' as " + id);
    // The name losing its star says it was saved; only what the player might not expect gets a notice.
    if (session_->model.Figures().bricks == 0)
        Tell("SAVED AS A DRAFT", "It has no brick to clear yet, so it cannot be played");
    else if (session_->winnable == Winnable::no)
        Tell("SAVED, NOT WINNABLE", "The certification could not win it; it is marked so");
    Refresh();
}

void LevelEditor::Back() {
    if (Shown(_namePanel)) return NameCancel();
    if (Shown(_sharePanel)) return CloseShare();
    if (Shown(_sharedPanel)) return CloseShared();
    if (Shown(_leavePanel)) return Stay();
    if (Shown(_targetsPanel)) return ShowTargets(false);
    if (session_->open && !session_->saved) {
        if (_leavePanel) _leavePanel->SetActive(true);
        return;
    }
    GoMap();
}

void LevelEditor::LeaveSaving() {
    Save();
    if (session_->saved) GoMap();
}

void LevelEditor::LeaveAnyway() {
    GoMap();
}

void LevelEditor::Stay() {
    if (_leavePanel) _leavePanel->SetActive(false);
}

void LevelEditor::GoMap() {
    SoundManager::Click();
    job_.reset();
    session_->open = false;
    engine().scenes().LoadScene("Map");
}

void LevelEditor::NewLevel() {
    SoundManager::Click();
    EditorModel blank;
    session_->Open(std::move(blank), "", "LEVEL " + std::to_string(list_.size() + 1), 0, Winnable::unknown);
    session_->saved = false;
    Refresh();
}

bool LevelEditor::Select(const std::string& id) {
    for (size_t i = 0; i < list_.size(); ++i)
        if (list_[i].id == id) {
            selected_ = id;
            deleting_.clear();
            page_ = static_cast<int>(i) / kRowsShown;
            RefreshList();
            return true;
        }
    return false;
}

void LevelEditor::SelectRow(int row) {
    const size_t i = static_cast<size_t>(page_ * kRowsShown + row);
    if (i >= list_.size()) return;
    selected_ = list_[i].id;
    deleting_.clear();
    RefreshList();
}

void LevelEditor::OpenSelected() {
    if (selected_.empty()) return Tell("NOTHING OPENED", "Pick a level from the list first");
    std::string error;
    std::optional<OwnLevel> level = store().Load(selected_, error);
    if (!level) return Tell("CANNOT OPEN", error);
    std::optional<EditorModel> model = EditorModel::FromText(level->levelText, selected_, error);
    if (!model) return Tell("CANNOT OPEN", error);
    SoundManager::Click();
    session_->Open(std::move(*model), selected_, level->name, level->stars, level->winnable);
    Refresh();
}

void LevelEditor::DeleteSelected() {
    if (selected_.empty()) return Tell("NOTHING DELETED", "Pick a level from the list first");
    // A deleted level cannot come back: the first tap asks, the second deletes.
    if (deleting_ != selected_) {
        deleting_ = selected_;
        return RefreshList();
    }
    deleting_.clear();
    std::string error;
    if (!store().Delete(selected_, error)) return Tell("NOT DELETED", error);
    SoundManager::Click();
    if (session_->id == selected_) session_->id.clear();
    selected_.clear();
    RefreshList();
}

std::string LevelEditor::ExchangePath() const {
    const std::string dir = session_->store->folder();
    if (dir.empty()) return "";
    return dir.substr(0, dir.find_last_of('/')) + "/rebound-level.txt";
}

void LevelEditor::ExportSelected() {
    if (selected_.empty()) return Tell("NOTHING EXPORTED", "Pick a level from the list first");
    const std::string path = ExchangePath();
    if (path.empty()) return Tell("NOTHING EXPORTED", "This run keeps its levels in memory only");
    std::string error;
    if (!store().Export(selected_, path, error)) return Tell("NOT EXPORTED", error);
    Application& system = engine().application();
    if (!system.HandsFilesOver()) return Done("LEVEL EXPORTED", "Saved to " + path);
    system.OfferFile(path, "rebound-level.txt");  // a browser downloads it
    Done("LEVEL EXPORTED", "Downloaded as rebound-level.txt");
}

void LevelEditor::ImportLevel() {
    const std::string path = ExchangePath();
    if (path.empty()) return Tell("NOTHING IMPORTED", "This run keeps its levels in memory only");
    Application& system = engine().application();
    if (system.PicksFiles()) {
        // The player's file is copied beside the levels, read by the same checks, and gone again.
        const std::string picked = path + ".picked";
        std::weak_ptr<OwnLevels> levels = session_->store;
        std::weak_ptr<LevelEditor*> editor = self_;
        system.PickFile(picked, [levels, editor, picked](bool ok) {
            auto store = levels.lock();
            std::string error, id;
            if (ok && store) id = store->Import(picked, error);
            std::error_code ec;
            std::filesystem::remove(picked, ec);
            if (!ok) return Tell("NOTHING IMPORTED", "No file was picked");
            if (id.empty()) return Tell("NOT IMPORTED", error);
            Done("LEVEL IMPORTED", "Added to your levels");
            if (auto self = editor.lock()) {
                (*self)->RefreshList();
                (*self)->Select(id);
            }
        });
        return;
    }
    std::string error;
    const std::string id = store().Import(path, error);
    if (id.empty()) return Tell("NOT IMPORTED", error);
    Done("LEVEL IMPORTED", "From " + path);
    RefreshList();
    Select(id);
}

void LevelEditor::Page(int delta) {
    const int pages = std::max(1, static_cast<int>((list_.size() + kRowsShown - 1) / kRowsShown));
    page_ = std::clamp(page_ + delta, 0, pages - 1);
    RefreshList();
}

void LevelEditor::ShowList() {
    session_->open = false;
    Refresh();
}

void LevelEditor::ShareSelected() {
    if (selected_.empty()) return Tell("NOTHING SHARED", "Pick a level from the list first");
    std::string error;
    std::optional<OwnLevel> level = store().Load(selected_, error);
    if (!level) return Tell("CANNOT SHARE", error);
    const std::string code = LevelCode(*level);
    if (code.empty()) return Tell("NOTHING TO SHARE", "Place a brick to clear first; a draft is not shared");
    SoundManager::Click();
    sharedCode_ = code;
    const std::string link = LevelLink(linkBase, code);
    const std::string how = engine().application().ShareText(link);
    // The code in three lines, as a player would copy it by hand.
    const size_t part = (code.size() + shareLines.size() - 1) / shareLines.size();
    for (size_t i = 0; i < shareLines.size(); ++i)
        if (shareLines[i]) shareLines[i]->text = i * part < code.size() ? code.substr(i * part, part) : "";
    const std::string what = link == code ? "The code" : "The link";
    if (_shareNote)
        _shareNote->text = how == "shared"   ? what + " went to the share sheet"
                           : how == "copied" ? what + " is copied: paste it in a message"
                                             : "Copy the code by hand";
    if (_sharePanel) _sharePanel->SetActive(true);
}

void LevelEditor::CloseShare() {
    if (_sharePanel) _sharePanel->SetActive(false);
}

void LevelEditor::PasteCode() {
    const std::string text = engine().application().PastedText();
    if (text.find_first_not_of(" \t\r\n") == std::string::npos)
        return Tell("NOTHING PASTED", "Copy a level's code or link first");
    OpenCode(text);
}

bool LevelEditor::OpenCode(const std::string& text) {
    std::string error;
    std::optional<OwnLevel> level = ReadLevelCode(text, error);
    if (!level) {
        Debug::Log("Editor: a level code refused: " + error);
        Tell("NOT A LEVEL CODE", error);
        return false;
    }
    SoundManager::Click();
    session_->shared = std::move(*level);
    Refresh();
    return true;
}

void LevelEditor::PlayShared() {
    if (!session_->shared) return;
    SoundManager::Click();
    TrialLevel::Begin(engine(), session_->shared->levelText, scene().name());
    engine().scenes().LoadScene("Game");
}

void LevelEditor::KeepShared() {
    if (!session_->shared) return;
    const OwnLevel& shared = *session_->shared;
    for (const OwnLevelEntry& e : store().List())
        if (!e.damaged && e.level.name == shared.name && e.level.levelText == shared.levelText) {
            session_->shared.reset();
            session_->open = false;
            Refresh();
            Select(e.id);
            return Tell("ALREADY KEPT", "It is in your levels as " + e.level.name);
        }
    // Through the checks of a level file brought in by hand.
    std::string error;
    const std::string id = store().ImportText(EncodeOwnLevel(shared), "", "the shared level", error);
    if (id.empty()) return Tell("NOT KEPT", error);
    SoundManager::Click();
    Debug::Log("Editor: kept the shared level '" + shared.name + "' as " + id);
    session_->shared.reset();
    session_->open = false;
    Refresh();
    Select(id);
    Done("LEVEL KEPT", "Added to your levels");
}

void LevelEditor::CloseShared() {
    SoundManager::Click();
    session_->shared.reset();
    Refresh();
}

void LevelEditor::RefreshShared() {
    const bool show = session_->shared.has_value();
    if (_sharedPanel) _sharedPanel->SetActive(show);
    if (!show) return;
    std::string why;
    std::optional<EditorModel> model = EditorModel::FromText(session_->shared->levelText, "shared", why);
    if (!model) return;
    if (_sharedName) _sharedName->text = session_->shared->name;
    if (_sharedFigures)
        _sharedFigures->text = std::to_string(model->targets().limit) + " MOVES   " +
                               std::to_string(model->Figures().bricks) + " BRICKS";
    for (int r = 0; r < ROW; ++r)
        for (int c = 0; c < COL; ++c) {
            Image* cell = sharedCells[r * COL + c];
            if (!cell) continue;
            const int code = model->grid()[r][c];
            const TypeBrick kind =
                CellPlacesBrick(code) ? CellKind(code).value_or(TypeBrick::blue) : TypeBrick::empty;
            cell->sprite = brickSprites[static_cast<int>(kind)];
            cell->color = kind == TypeBrick::empty ? Color{1, 1, 1, 0.07f} : Color::White();
        }
}

void LevelEditor::Tell(const std::string& title, const std::string& detail) {
    Notices::Tell("Editor", title, detail);
}

void LevelEditor::Done(const std::string& title, const std::string& detail) {
    Notices::TellDone("Editor", title, detail);
}

void LevelEditor::Refresh() {
    RefreshShared();
    const bool open = session_->open;
    if (_listScreen) _listScreen->SetActive(!open);
    if (_editScreen) _editScreen->SetActive(open);
    for (SpriteRenderer* cell : cells)
        if (cell) cell->gameObject().SetActive(open);
    if (!open) return RefreshList();

    const EditorModel& m = session_->model;
    const WallFigures f = m.Figures();
    const LevelTargets& t = m.targets();
    if (_nameText) {
        // The bar has room for about ten capitals; the whole name shows in the list and the name panel.
        std::string shown = session_->name.size() > 10 ? session_->name.substr(0, 8) + "..." : session_->name;
        _nameText->text = shown + (session_->saved ? "" : " *");
    }
    if (_countsText) {
        char line[96];
        std::snprintf(line, sizeof line, "BRICKS %d   HITS %d   BLOCKS %d", f.bricks, f.hits, f.blocks);
        _countsText->text = line;
    }
    if (_movesCaption) _movesCaption->text = std::to_string(t.limit) + " MOVES";
    const int values[4] = {t.limit, t.star1, t.star2, t.star3};
    for (int i = 0; i < 4; ++i)
        if (targetValues[i]) targetValues[i]->text = std::to_string(values[i]);
    if (_certifyProgress) _certifyProgress->SetActive(job_ != nullptr);
    if (_certifyText && !job_) {
        std::string line = session_->winnable == Winnable::yes  ? "WINNABLE: YES"
                           : session_->winnable == Winnable::no ? "WINNABLE: NO"
                                                                : "NOT CERTIFIED";
        if (session_->suggestion)
            line += "   SUGGESTED " + std::to_string(session_->suggestion->limit) + " MOVES";
        _certifyText->text = line;
        if (_verdictText) {
            _verdictText->text = session_->suggestion
                                     ? "Suggested: " + std::to_string(session_->suggestion->limit) +
                                           " moves, stars at " + std::to_string(session_->suggestion->star1) +
                                           " / " + std::to_string(session_->suggestion->star2) + " / " +
                                           std::to_string(session_->suggestion->star3)
                                     : "Certify the level for a suggestion";
        }
    }
    if (_acceptButton) _acceptButton->interactable = session_->suggestion.has_value();
    if (_undoButton) _undoButton->interactable = m.CanUndo();
    if (_redoButton) _redoButton->interactable = m.CanRedo();
    if (_mirrorState) _mirrorState->text = m.mirror() ? "ON" : "OFF";
    const std::vector<PaletteEntry>& palette = EditorPalette();
    for (size_t i = 0; i < paletteMarks.size() && i < palette.size(); ++i)
        if (paletteMarks[i]) paletteMarks[i]->SetActive(palette[i].kind == m.picked());
    RefreshGrid();
}

void LevelEditor::RefreshGrid() {
    const EditorModel::Grid& grid = session_->model.grid();
    for (int r = 0; r < ROW; ++r)
        for (int c = 0; c < COL; ++c) {
            SpriteRenderer* cell = cells[r * COL + c];
            if (!cell) continue;
            const int code = grid[r][c];
            // A code without a kind of its own shows the template's picture, as in the game.
            const TypeBrick kind =
                CellPlacesBrick(code) ? CellKind(code).value_or(TypeBrick::blue) : TypeBrick::empty;
            cell->sprite = brickSprites[static_cast<int>(kind)];
            cell->color = kind == TypeBrick::empty ? Color{1, 1, 1, 0.07f} : Color::White();
        }
}

void LevelEditor::RefreshList() {
    list_ = store().List();
    if (!selected_.empty() && std::none_of(list_.begin(), list_.end(),
                                           [this](const OwnLevelEntry& e) { return e.id == selected_; }))
        selected_.clear();
    const int pages = std::max(1, static_cast<int>((list_.size() + kRowsShown - 1) / kRowsShown));
    page_ = std::clamp(page_, 0, pages - 1);
    for (size_t r = 0; r < rows.size(); ++r) {
        const size_t i = static_cast<size_t>(page_ * kRowsShown) + r;
        const bool here = i < list_.size();
        if (rows[r]) rows[r]->gameObject().SetActive(here);
        if (here) ShowRow(r, list_[i]);
    }
    if (_pageText)
        _pageText->text = list_.empty() ? "" : std::to_string(page_ + 1) + " / " + std::to_string(pages);
    if (_listStatus)
        _listStatus->text = list_.empty()       ? "No levels yet: tap NEW to make one"
                            : selected_.empty() ? "Tap a level to pick it"
                            : !deleting_.empty() && deleting_ == selected_
                                ? "Tap DELETE again to delete it for good"
                                : "";
}

void LevelEditor::ShowRow(size_t r, const OwnLevelEntry& e) {
    const bool picked = e.id == selected_;
    if (rows[r] && rows[r]->targetGraphic)
        rows[r]->targetGraphic->color = WithAlpha(Color::White(), picked ? 1.f : 0.6f);
    if (r < rowNames.size() && rowNames[r]) {
        rowNames[r]->text = e.level.name;
        rowNames[r]->color = picked ? kGold : Color::White();
    }
    if (r < rowMarks.size() && rowMarks[r]) {
        rowMarks[r]->color = e.damaged || e.level.winnable == Winnable::no ? kShort : kCaption;
        rowMarks[r]->text = e.damaged                           ? "DAMAGED"
                            : e.level.winnable == Winnable::no  ? "NOT WINNABLE"
                            : e.level.winnable == Winnable::yes ? "WINNABLE"
                                                                : "NOT CERTIFIED";
    }
    if (r < rowStars.size())
        for (int s = 0; s < 3; ++s)
            if (rowStars[r][s]) rowStars[r][s]->gameObject().SetActive(!e.damaged && e.level.stars > s);
}
