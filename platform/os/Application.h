#pragma once
// What the game may ask of the operating system. The window front end opens addresses for real; the
// headless one records them.
#include <functional>
#include <string>
#include <vector>

class Application {
public:
    std::string identifier = "studio.rebound.game";  // the package identifier
    std::string platform = "Linux";
    int targetFrameRate = 60;

    void OpenURL(const std::string& url) {
        opened_.push_back(url);
        if (opener_) opener_(url);
    }
    void SetOpener(std::function<void(const std::string&)> opener) { opener_ = std::move(opener); }
    const std::vector<std::string>& OpenedURLs() const { return opened_; }

private:
    std::function<void(const std::string&)> opener_;
    std::vector<std::string> opened_;
};
