#pragma once
// What every scene is dressed with: the sprite atlas (drawn once at the screen's resolution and uploaded)
// and the synthesized sounds (loaded into the mixer). Tests and benchmarks can skip drawing and synthesis:
// sprites then keep their names and sizes with no texture, and clips their names with no samples.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "art/Atlas.h"
#include "art/Sounds.h"
#include "kit/UiSprites.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Sprite.h"

class Engine;

class Assets final : public UiSprites {
public:
    struct Options {
        bool drawArt = true;
        bool synthesizeSound = true;
    };
    void Load(Engine& engine, const Options& options);
    // Load in pieces, so that a frame loop can spread the work (the browser's loader paints meanwhile).
    // Begin lays the atlas out: every sprite has its rectangle from here on. Each LoadStep makes one piece
    // (the texture, still blank, then a sound) and is true once the scenes can be built. The sprites they
    // ask for are drawn first: each DrawStep draws one sprite into the texture (false once all are drawn),
    // FirstDrawn tells when those asked for before the first DrawStep are. The pixels are Load's.
    void Begin(Engine& engine, const Options& options);
    bool LoadStep(Engine& engine);
    bool DrawStep(Engine& engine);
    bool FirstDrawn() const { return !pixels_ || (painter_ && painter_->FirstDrawn()); }
    bool Drawing() const { return pixels_ != nullptr; }
    // The music takes longer to make than everything else together, so it is made after the first frame
    // is on screen, a step each call so that no frame stalls for it; until it is made its clip is empty.
    // Returns the clip (empty when sound is not synthesized).
    AudioClip LoadMusic(Engine& engine);
    bool MusicPending() const { return musicPending_; }

    // A sprite `worldHeight` units tall (its width by the picture's proportions); unknown names log.
    Sprite SpriteOfHeight(const std::string& name, float worldHeight) const;
    // A sprite of an exact size in world (or canvas) units.
    Sprite SpriteOfSize(const std::string& name, Vec2 size) const;
    // The sprite at its reference size in canvas units (the 1080 x 1920 layout).
    Sprite UiSprite(const std::string& name) const override;
    AudioClip Clip(const std::string& name) const;

private:
    void Undrawn();               // every sprite's rectangle at its base size, with no texture
    void Silent(Engine& engine);  // every clip named, with no samples
    TextureHandle texture_ = 0;
    std::map<std::string, RectI> rects_;
    std::map<std::string, AudioClip> clips_;
    bool musicPending_ = false;
    std::unique_ptr<MusicMaker> music_;
    // While loading in pieces: the atlas being drawn, the sprites asked for before its drawing began, the
    // sounds still to make.
    AtlasImage drawing_;  // its layout; the pixels are drawn into pixels_
    std::unique_ptr<uint8_t[]> pixels_;
    float scale_ = 1;
    std::unique_ptr<AtlasPainter> painter_;
    bool cleared_ = false;
    mutable std::vector<std::string> asked_;
    std::vector<const char*> soundsLeft_;
};
