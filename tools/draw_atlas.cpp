// draw-atlas OUT.png [scale]: draws the sprite atlas ahead of time, for a platform that does not carry cairo
// and for looking at the art. Writes OUT.png and, next to it, OUT.png.txt with one "name x y w h" line per
// sprite so the picture can be used without this program.
#include <stb_image_write.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "art/Atlas.h"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: draw-atlas OUT.png [scale]\n");
        return 2;
    }
    float scale = 1.0f;
    if (argc == 3) {
        char* end = nullptr;
        scale = std::strtof(argv[2], &end);
        if (end == argv[2] || *end != '\0' || !std::isfinite(scale) || scale <= 0) {
            std::fprintf(stderr, "draw-atlas: scale must be a positive number, not \"%s\"\n", argv[2]);
            return 2;
        }
    }
    auto start = std::chrono::steady_clock::now();
    AtlasImage atlas = DrawAtlas(scale);
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (atlas.width == 0 || atlas.height == 0) {
        std::fprintf(stderr, "draw-atlas: the atlas could not be drawn\n");
        return 1;
    }
    if (!stbi_write_png(argv[1], atlas.width, atlas.height, 4, atlas.rgba.data(), atlas.width * 4)) {
        std::fprintf(stderr, "draw-atlas: cannot write %s\n", argv[1]);
        return 1;
    }
    std::string listPath = std::string(argv[1]) + ".txt";
    FILE* list = std::fopen(listPath.c_str(), "w");
    if (!list) {
        std::fprintf(stderr, "draw-atlas: cannot write %s\n", listPath.c_str());
        return 1;
    }
    for (const auto& [name, r] : atlas.rects)
        std::fprintf(list, "%s %d %d %d %d\n", name.c_str(), r.x, r.y, r.w, r.h);
    std::fclose(list);
    std::printf("%s: %dx%d, %zu sprites, drawn in %.1f ms\n", argv[1], atlas.width, atlas.height,
                atlas.rects.size(), ms);
    return 0;
}
