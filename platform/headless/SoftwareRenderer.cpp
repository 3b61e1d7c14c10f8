#include "platform/headless/SoftwareRenderer.h"

#include <SDL.h>

#include <cstring>
#include <string>

#include "platform/os/Debug.h"
#include "platform/sdl/SdlRenderer.h"

std::unique_ptr<Renderer> MakeSoftwareRenderer(int w, int h) {
    return MakeSoftwareRenderer(w, h, FontFiles{});
}

std::unique_ptr<Renderer> MakeSoftwareRenderer(int w, int h, const FontFiles& fonts) {
    if (w < 1 || h < 1) {
        Debug::Log("software renderer: size " + std::to_string(w) + "x" + std::to_string(h) +
                   " raised to at least 1x1");
        w = w < 1 ? 1 : w;
        h = h < 1 ? 1 : h;
    }
    // The format SDL's fast blitters draw onto; the renderer's textures are made in it too.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        Debug::Log(std::string("software renderer: cannot make a surface: ") + SDL_GetError() +
                   "; drawing nothing");
        return std::make_unique<NullRenderer>(w, h);
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        Debug::Log(std::string("software renderer: cannot start: ") + SDL_GetError() + "; drawing nothing");
        SDL_FreeSurface(surface);
        return std::make_unique<NullRenderer>(w, h);
    }
    return std::make_unique<SdlRenderer>(renderer, surface, fonts);
}

ResizableRenderer::ResizableRenderer(int w, int h) : inner_(MakeSoftwareRenderer(w, h)) {}

void ResizableRenderer::Resize(int w, int h) {
    if (w == Width() && h == Height()) return;
    inner_ = MakeSoftwareRenderer(w, h);
    for (auto& [handle, kept] : textures_)
        kept.inner = inner_->CreateTexture(kept.w, kept.h, kept.rgba.data());
}

TextureHandle ResizableRenderer::CreateTexture(int w, int h, const uint8_t* rgba) {
    const TextureHandle inner = inner_->CreateTexture(w, h, rgba);
    if (inner == 0) return 0;
    Kept kept{w, h, std::vector<uint8_t>(rgba, rgba + static_cast<size_t>(w) * static_cast<size_t>(h) * 4),
              inner};
    const TextureHandle handle = next_++;
    textures_.emplace(handle, std::move(kept));
    return handle;
}

bool ResizableRenderer::UpdateTexture(TextureHandle texture, RectI area, const uint8_t* rgba, int pitch) {
    auto it = textures_.find(texture);
    if (it == textures_.end() || !rgba || area.w <= 0 || area.h <= 0 || area.x < 0 || area.y < 0 ||
        area.x + area.w > it->second.w || area.y + area.h > it->second.h ||
        !inner_->UpdateTexture(it->second.inner, area, rgba, pitch))
        return false;
    // Kept for the next size's upload.
    for (int y = 0; y < area.h; ++y)
        std::memcpy(&it->second.rgba[(static_cast<size_t>(area.y + y) * it->second.w + area.x) * 4],
                    rgba + static_cast<size_t>(y) * pitch, static_cast<size_t>(area.w) * 4);
    return true;
}

void ResizableRenderer::DestroyTexture(TextureHandle texture) {
    auto it = textures_.find(texture);
    if (it == textures_.end()) return;
    inner_->DestroyTexture(it->second.inner);
    textures_.erase(it);
}

void ResizableRenderer::DrawSprite(TextureHandle texture, RectI src, Vec2 centre, Vec2 size, float degrees,
                                   Color tint) {
    auto it = textures_.find(texture);
    inner_->DrawSprite(it == textures_.end() ? 0 : it->second.inner, src, centre, size, degrees, tint);
}
