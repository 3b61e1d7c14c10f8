#include "scenes/Assets.h"

#include <algorithm>

#include "art/Atlas.h"
#include "art/Sounds.h"
#include "platform/audio/Mixer.h"
#include "platform/core/Engine.h"
#include "platform/os/Debug.h"
#include "platform/render/Renderer.h"

namespace {
const char* const kSoundNames[] = {"playSound",     "paddleSound", "breakSound", "bonusSound",
                                   "buyBoostSound", "star1",       "star2",      "star3",
                                   "loseSound",     "winSound",    "explosion",  "music"};

float AtlasScale(const Engine& engine) {
    const float scale = static_cast<float>(engine.ScreenHeight()) / 1920.f;
    return scale < 0.25f ? 0.25f : scale;
}
}  // namespace

void Assets::Load(Engine& engine, const Options& options) {
    rects_.clear();
    if (options.drawArt) {
        const float scale = AtlasScale(engine);
        const AtlasImage atlas = LayOutAtlas(scale);
        texture_ = engine.renderer().CreateTextureDrawn(
            atlas.width, atlas.height,
            [scale](uint8_t* rgba, int pitch) { return DrawAtlasInto(scale, rgba, pitch); });
        rects_ = atlas.rects;
    } else {
        Undrawn();
    }
    if (options.synthesizeSound) {
        for (const char* name : kSoundNames) {
            if (std::string(name) == "music") continue;
            PcmClip clip = SynthesizeSound(name);
            clips_[clip.name] = {clip.name, engine.mixer().Load(clip), clip.Seconds()};
        }
        clips_["music"] = {"music", 0, 0};
        musicPending_ = true;
    } else {
        Silent(engine);
    }
}

void Assets::Begin(Engine& engine, const Options& options) {
    rects_.clear();
    if (options.drawArt) {
        scale_ = AtlasScale(engine);
        drawing_ = LayOutAtlas(scale_);
        // Not cleared here: the painter's first step clears it, as cairo must be told.
        pixels_.reset(
            new uint8_t[static_cast<size_t>(drawing_.width) * static_cast<size_t>(drawing_.height) * 4]);
        rects_ = drawing_.rects;
    } else {
        Undrawn();
    }
    soundsLeft_.clear();
    if (options.synthesizeSound) {
        for (const char* name : kSoundNames)
            if (std::string(name) != "music") soundsLeft_.push_back(name);
        clips_["music"] = {"music", 0, 0};
        musicPending_ = true;
    } else {
        Silent(engine);
    }
}

void Assets::Undrawn() {
    for (const std::string& name : SpriteNames()) {
        Vec2 base = SpriteBaseSize(name);
        rects_[name] = {0, 0, static_cast<int>(base.x), static_cast<int>(base.y)};
    }
}

void Assets::Silent(Engine& engine) {
    for (const char* name : kSoundNames) {
        PcmClip silent;
        silent.name = name;
        clips_[name] = {name, engine.mixer().Load(silent), 0};
    }
}

bool Assets::LoadStep(Engine& engine) {
    if (Drawing() && texture_ == 0) {
        // Sent blank first, so that sprites have their texture before they are drawn, and each is then
        // sent on its own as it is drawn: the GPU takes the picture in small pieces while the page runs.
        texture_ = engine.renderer().CreateClearTexture(drawing_.width, drawing_.height);
        if (texture_ == 0) pixels_.reset();
        return false;
    }
    if (!soundsLeft_.empty()) {
        PcmClip clip = SynthesizeSound(soundsLeft_.front());
        clips_[clip.name] = {clip.name, engine.mixer().Load(clip), clip.Seconds()};
        soundsLeft_.erase(soundsLeft_.begin());
        return soundsLeft_.empty();
    }
    return true;
}

bool Assets::DrawStep(Engine& engine) {
    if (!Drawing()) return false;
    if (!painter_)
        painter_ = std::make_unique<AtlasPainter>(scale_, pixels_.get(), drawing_.width * 4, asked_);
    if (painter_->Step()) {
        // The clearing step leaves the texture as it was sent: blank.
        if (!cleared_) {
            cleared_ = true;
            return true;
        }
        const RectI r = painter_->LastDrawn();
        const size_t pitch = static_cast<size_t>(drawing_.width) * 4;
        if (!engine.renderer().UpdateTexture(
                texture_, r, pixels_.get() + static_cast<size_t>(r.y) * pitch + static_cast<size_t>(r.x) * 4,
                static_cast<int>(pitch)))
            Debug::Log("Assets: the renderer cannot take a drawn sprite into the atlas");
        return true;
    }
    painter_.reset();
    pixels_.reset();
    asked_.clear();
    return false;
}

Sprite Assets::SpriteOfSize(const std::string& name, Vec2 size) const {
    // While the atlas waits to be drawn, what the scenes ask for is what they show first.
    if (Drawing() && !painter_ && std::find(asked_.begin(), asked_.end(), name) == asked_.end())
        asked_.push_back(name);
    Sprite s;
    s.name = name;
    auto it = rects_.find(name);
    if (it == rects_.end()) {
        Debug::Log("Assets: no sprite named '" + name + "'");
        return s;
    }
    s.texture = texture_;
    s.rect = it->second;
    s.size = size;
    return s;
}

Sprite Assets::SpriteOfHeight(const std::string& name, float worldHeight) const {
    Vec2 base = SpriteBaseSize(name);
    float aspect = base.y > 0 ? base.x / base.y : 1.f;
    return SpriteOfSize(name, {worldHeight * aspect, worldHeight});
}

Sprite Assets::UiSprite(const std::string& name) const {
    return SpriteOfSize(name, SpriteBaseSize(name));
}

AudioClip Assets::Clip(const std::string& name) const {
    auto it = clips_.find(name);
    if (it == clips_.end()) {
        Debug::Log("Assets: no sound named '" + name + "'");
        return {};
    }
    return it->second;
}

AudioClip Assets::LoadMusic(Engine& engine) {
    if (musicPending_) {
        if (!music_) music_ = std::make_unique<MusicMaker>();
        if (music_->Step()) {
            musicPending_ = false;
            PcmClip clip = music_->Take();
            music_.reset();
            const float seconds = clip.Seconds();
            clips_["music"] = {clip.name, engine.mixer().Adopt(std::move(clip)), seconds};
        }
    }
    return clips_["music"];
}
