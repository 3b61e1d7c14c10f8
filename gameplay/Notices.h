#pragma once
// How the game controller tells the player something went wrong, without knowing the screen that shows it.
#include <string>

class Notices {
public:
    // The board of the running app, or null when there is none.
    static Notices* Current;
    virtual void Show(std::string title, std::string detail) = 0;
    // Says it in the log as `who`'s, and on the board when there is one.
    static void Tell(const std::string& who, const std::string& title, const std::string& detail);

protected:
    ~Notices() = default;
};
