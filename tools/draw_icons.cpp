// draw-icons DIR: the browser build's icons, drawn by the game's own art at build time (tools/web-build runs
// it): icon-32.png (the tab's), icon-192.png and icon-512.png (rounded squares), icon-maskable-512.png (the
// square filled, the picture inside the launcher's safe circle) and apple-touch-icon.png (180 px, filled: the
// phone rounds it itself).
#include <stb_image_write.h>

#include <cstdio>
#include <string>

#include "art/AppIcon.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw-icons DIR\n");
        return 2;
    }
    struct Icon {
        const char* name;
        int size;
        bool maskable;
    };
    const Icon icons[] = {{"icon-32.png", 32, false},
                          {"icon-192.png", 192, false},
                          {"icon-512.png", 512, false},
                          {"icon-maskable-512.png", 512, true},
                          {"apple-touch-icon.png", 180, true}};
    for (const Icon& icon : icons) {
        const AtlasImage image = DrawAppIcon(icon.size, icon.maskable);
        const std::string path = std::string(argv[1]) + "/" + icon.name;
        if (image.width == 0) {
            std::fprintf(stderr, "draw-icons: %s could not be drawn\n", icon.name);
            return 1;
        }
        if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
            std::fprintf(stderr, "draw-icons: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
