#pragma once
// The editor scene's controller: the list of own levels, and the table where one is made. The grid is drawn
// with the game's own brick pictures at the places the game builds its wall, so a level looks here as it
// will in play; a finger on it paints with the picked kind, a drag from down to up being one step.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "editor/EditSession.h"
#include "editor/OwnLevels.h"
#include "gameplay/TypeBrick.h"
#include "levels/CertifyJob.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/render/Sprite.h"

class Button;
class Camera;
class GameObject;
class Image;
class SpriteRenderer;
class Text;

// Where the game's wall stands for a camera and screen: the same numbers LevelsManager::CreateLevel builds
// with, in closed form.
struct WallPlaces {
    double width = 0;  // visible world width
    float brickW = 0, brickH = 0, gap = 0;
    float top = 0;  // top of the grid's first row, world units, after the game's container settles
    float left = 0;
    static WallPlaces For(double orthographicSize, int screenW, int screenH, float gapShare = 0.004f);
    Vec2 Centre(int row, int col) const;
    // The cell under a world point; false off the grid.
    bool CellAt(Vec2 world, int& row, int& col) const;
};

class LevelEditor : public Cloneable<LevelEditor, Behaviour> {
public:
    // Editor settings, set by the scene.
    Camera* camera = nullptr;
    WallPlaces places;
    std::array<SpriteRenderer*, ROW * COL> cells{};
    std::array<Sprite, kBrickKindCount>
        brickSprites;  // by TypeBrick; [empty] is the faint mark of an empty cell
    CertifyJobMaker makeCertifyJob;
    std::string linkBase;  // the address a shared level's link opens; "" shares the code alone
    int certifySeeds = 4;

    GameObject* _listScreen = nullptr;
    GameObject* _editScreen = nullptr;
    GameObject* _targetsPanel = nullptr;
    GameObject* _leavePanel = nullptr;
    GameObject* _namePanel = nullptr;
    Text* _nameField = nullptr;  // the name as it is being typed
    Text* _nameText = nullptr;
    Text* _countsText = nullptr;
    Text* _certifyText = nullptr;
    std::array<Text*, 4> targetValues{};  // on the targets panel: the limit, then the three star targets
    Text* _verdictText = nullptr;         // on the targets panel: what the certification found
    Text* _movesCaption = nullptr;        // on the bar's moves button
    Text* _mirrorState = nullptr;
    Image* _certifyBar = nullptr;  // filled as the certification goes
    GameObject* _certifyProgress = nullptr;
    Button* _undoButton = nullptr;
    Button* _redoButton = nullptr;
    Button* _acceptButton = nullptr;
    std::vector<Button*> paletteButtons;    // in EditorPalette() order
    std::vector<GameObject*> paletteMarks;  // the ring round each, shown on the picked one
    // The list: rows of the page shown, and what each shows.
    std::vector<Button*> rows;
    std::vector<Text*> rowNames, rowMarks;
    std::vector<std::array<Image*, 3>> rowStars;
    Text* _listStatus = nullptr;
    Text* _pageText = nullptr;
    // SHARE's panel: the code in lines that fit, and how it went out.
    GameObject* _sharePanel = nullptr;
    std::array<Text*, 3> shareLines{};
    Text* _shareNote = nullptr;
    // A shared level shown before it is kept: its name, numbers and wall.
    GameObject* _sharedPanel = nullptr;
    Text* _sharedName = nullptr;
    Text* _sharedFigures = nullptr;
    std::array<Image*, ROW * COL> sharedCells{};

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Table.
    void Pick(TypeBrick kind);
    void Undo();
    void Redo();
    void ToggleMirror();
    void Clear();
    void Test();
    void Certify();
    void Save();
    void SetName(const std::string& name);
    // The name panel: typing a name for the level on the table, or for the level picked in the list.
    void EditName();
    void RenameSelected();
    void NameDone();
    void NameCancel();
    void ShowTargets(bool show);
    void StepLimit(int delta);
    void StepStar(int star, int delta);
    void AcceptSuggestion();
    // The back key and the bar's back button: to the map, asking first when the level was changed since
    // saved.
    void Back();
    void LeaveSaving();
    void LeaveAnyway();
    void Stay();

    // List.
    void NewLevel();
    void SelectRow(int row);
    void OpenSelected();
    void DeleteSelected();
    void ExportSelected();
    void ImportLevel();
    void Page(int delta);
    void ShowList();
    // Sharing: the picked level's code; a code pasted or brought by a link, shown with PLAY and KEEP.
    void ShareSelected();
    void CloseShare();
    void PasteCode();
    bool OpenCode(const std::string& text);
    void PlayShared();
    void KeepShared();
    void CloseShared();
    const std::string& SharedCode() const { return sharedCode_; }

    // For the state dump and the script commands.
    const EditSession& session() const { return *session_; }
    EditSession& session() { return *session_; }
    OwnLevels& store() { return *session_->store; }
    bool Certifying() const { return job_ != nullptr; }
    float CertifyProgress() const { return progress_; }
    const std::string& SelectedId() const { return selected_; }
    bool Select(const std::string& id);
    // Where a cell's centre shows on the output, in pixels: where a finger paints it.
    Vec2 CellOnScreen(int row, int col) const;
    // The file the list's export writes and its import reads, in the data folder.
    std::string ExchangePath() const;
    // Says something to the player: the notice banner, and the log.
    static void Tell(const std::string& title, const std::string& detail);
    static void Done(const std::string& title, const std::string& detail);  // a success, said as one

    static constexpr int kRowsShown = 5;
    static constexpr int kSliceFrames = 120;  // certification frames a screen frame: about 10 ms

private:
    void Refresh();
    void RefreshGrid();
    void RefreshList();
    void ShowRow(size_t row, const OwnLevelEntry& entry);  // one row of the shown page of own levels
    void RefreshShared();
    void Changed();
    void Touches();
    void FinishCertify();
    bool CanPlay(const char* what);
    void GoMap();

    EditSession* session_ = nullptr;
    std::vector<OwnLevelEntry> list_;
    int page_ = 0;
    std::string selected_;
    std::shared_ptr<CertifyJob> job_;  // shared only so the controller can be copied as a component
    // This controller while it lives, for a file picker that answers frames later (maybe after it is gone).
    std::shared_ptr<LevelEditor*> self_;
    float progress_ = 0;
    void Typing();
    void ShowName(bool show);
    int finger_ = -1;         // the finger painting a stroke
    std::string typing_;      // the name being typed
    std::string renaming_;    // the list's level it is for; "" for the level on the table
    std::string deleting_;    // the level DELETE was tapped for once: the next tap deletes it
    std::string sharedCode_;  // what SHARE last showed
    EditorModel::Grid strokeBefore_{};
};
