#pragma once
// How the game tells the player something went wrong, or that what they asked for is done, without knowing
// the screen that shows it.
#include <string>
#include <utility>

class Notices {
public:
    // The board of the running app, or null when there is none.
    static Notices* Current;
    // A warning wears the warning's badge; a success the done one.
    enum class Tone { Warning, Done };
    virtual void Show(std::string title, std::string detail, Tone tone) = 0;
    void Show(std::string title, std::string detail) {
        Show(std::move(title), std::move(detail), Tone::Warning);
    }
    // Says it in the log as `who`'s, and on the board when there is one.
    static void Tell(const std::string& who, const std::string& title, const std::string& detail);
    static void TellDone(const std::string& who, const std::string& title, const std::string& detail);

protected:
    ~Notices() = default;
};
