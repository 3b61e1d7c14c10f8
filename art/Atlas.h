#pragma once
// Every picture of the game, drawn procedurally into one atlas at the screen's own resolution, so sprites
// stay sharp on every phone and no binary art lives in the repository.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"

struct AtlasImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;                  // width*height*4 bytes R,G,B,A, straight (NOT premultiplied)
    std::map<std::string, RectI> rects;         // sprite name -> pixel rectangle in the image
    RectI Find(const std::string& name) const;  // {0,0,0,0} with a diagnostic line when absent
};

// Draws every sprite at `scale` (1.0 = sized for a 1080x1920 screen; the game passes screenHeight/1920 so
// sprites stay sharp on every phone). Deterministic: the same scale gives the same bytes.
AtlasImage DrawAtlas(float scale);
// The atlas's size and rectangles at `scale`, without its pixels.
AtlasImage LayOutAtlas(float scale);
// Draws the atlas's pixels (straight R,G,B,A) into memory of the caller, `pitch` bytes a row, such as a
// texture's own, so that no second copy is made. False (with a diagnostic line) when it cannot.
bool DrawAtlasInto(float scale, uint8_t* pixels, int pitch);
// Draws the atlas a sprite at a time, so that a frame loop can spread the work instead of stalling for it;
// DrawAtlasInto is one run to the end. The sprites `first` names are drawn before the others (a screen that
// needs only those can be shown sooner); the order changes no byte. The caller's memory must outlive it.
class AtlasPainter {
public:
    AtlasPainter(float scale, uint8_t* pixels, int pitch, const std::vector<std::string>& first = {});
    ~AtlasPainter();
    AtlasPainter(const AtlasPainter&) = delete;
    AtlasPainter& operator=(const AtlasPainter&) = delete;
    // Does the next step (the first clears the image, each other draws a sprite); false once there is
    // nothing left to do, drawn or failed.
    bool Step();
    bool Failed() const;
    // Every sprite `first` names is drawn.
    bool FirstDrawn() const;
    // The pixels the last step finished, to be sent on: the whole image after the clearing step.
    RectI LastDrawn() const;

private:
    struct Work;
    std::unique_ptr<Work> work_;
};

// Base size of each sprite in reference pixels (at scale 1), so the game can size things consistently.
// {0,0} with a diagnostic line for an unknown name.
Vec2 SpriteBaseSize(const std::string& name);
std::vector<std::string> SpriteNames();
