#pragma once
// The strong player's certification of a level, played a slice a frame so the screen keeps drawing. The
// editor and the daily level own their jobs; the scenes build them (the player and its game sit above both).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "levels/LevelDesign.h"

class Engine;
class Image;
class Text;

class CertifyJob {
public:
    virtual ~CertifyJob() = default;
    // Plays one slice; true once every seed has been played.
    virtual bool Step() = 0;
    virtual float Progress() const = 0;  // 0 .. 1
    virtual std::vector<StrongRun> Runs() const = 0;
};

using CertifyJobMaker = std::function<std::unique_ptr<CertifyJob>(const std::string& levelText)>;

// Plays a frame's slice of `job` and shows how far it is: `bar` filled, `text` as "`label`  N %". A slice
// breaks no brick, so nothing on screen would wake the frames: the engine is kept busy. True once done.
bool StepAndShow(CertifyJob& job, Engine& engine, Image* bar, Text* text, const char* label);
