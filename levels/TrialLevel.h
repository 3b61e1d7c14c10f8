#pragma once
// A level played in place of a shipped one: the editor's test play, and the certification's games. Its text
// waits among the objects that outlive scenes, so the game scene that opens next finds it. While a trial is
// under way the game scene plays that text, records no progress, spends no booster, and leaving the level
// goes back to `homeScene`; the level loader notes how the try ended, for whoever opened it.
#include <string>

#include "platform/core/Component.h"

class Engine;

class TrialLevel : public Cloneable<TrialLevel> {
public:
    std::string text;  // the shipped level format
    std::string homeScene = "Map";
    bool playing = false;
    // How the last try ended: "" while none has, else "Won" or "Lose"; the stars of a win.
    std::string ended;
    int stars = 0;
    int score = 0;
    int moves = 0;  // contacts made
    // The day (days since 1970-01-01) when the try is of the daily level, whose records keep each try's end;
    // -1 for the editor's.
    int dailyDay = -1;

    // The engine's trial under way, or null when the game plays shipped levels.
    static TrialLevel* Playing(Engine& engine);
    // Starts one (making the object on first use); the next game scene plays `text`.
    static TrialLevel& Begin(Engine& engine, std::string text, std::string homeScene);
    // The engine's trial, under way or over, or null when none was ever begun.
    static TrialLevel* Find(Engine& engine);
};
