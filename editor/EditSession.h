#pragma once
// The level on the editor's table, kept among the objects that outlive scenes: a test play opens the game
// scene and comes back to the same grid, with its undo history, its name and its marks. One per engine,
// made on first use.
#include <memory>
#include <optional>
#include <string>

#include "editor/EditorModel.h"
#include "editor/OwnLevels.h"
#include "platform/core/Component.h"

class Engine;

class EditSession : public Cloneable<EditSession> {
public:
    EditorModel model;
    bool open = false;  // a level is on the table; else the editor shows the list of own levels
    std::string id;     // its file in my-levels/, "" until it is first saved
    std::string name;   // the player's name for it
    int stars = 0;      // best test play
    Winnable winnable = Winnable::unknown;
    bool saved = true;  // nothing changed since the last save (or since it was opened)
    // The limit and targets were set by hand (or came with the level); until then they follow the wall.
    bool targetsSet = false;
    bool testing = false;  // a test play is under way; the editor notes its end when it comes back
    std::optional<LevelTargets> suggestion;  // what the last certification suggests
    // A level someone shared, shown with PLAY and KEEP until kept or closed; kept here across its play.
    std::optional<OwnLevel> shared;
    std::string pendingCode;  // a link's code, opened when the editor first shows
    // The own levels, made with the session for the run's data folder; held here so that a run that keeps
    // them in memory keeps them across scenes.
    std::shared_ptr<OwnLevels> store;

    // Puts a level on the table, as new or as opened.
    void Open(EditorModel level, std::string levelId, std::string levelName, int best, Winnable w);

    static EditSession& Of(Engine& engine);
};
