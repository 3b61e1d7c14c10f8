#pragma once
// Where the SDL renderer finds its two typefaces. Injectable so tests and odd installs can point elsewhere.
#include <string>

struct FontFiles {
    std::string regular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::string bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
};
