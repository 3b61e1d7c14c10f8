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
    // False where frames take no time of the clock on the wall (the headless runner): work sliced to a time
    // budget a frame is sliced by count instead, so a run plays the same however busy the machine is.
    bool realTime = true;

    void OpenURL(const std::string& url) {
        opened_.push_back(url);
        if (opener_) opener_(url);
    }
    void SetOpener(std::function<void(const std::string&)> opener) { opener_ = std::move(opener); }
    const std::vector<std::string>& OpenedURLs() const { return opened_; }

    // Short vibrations, where the device has them: recorded always, so headless runs and tests can see
    // them; played by the front end's vibrator when it has one (none on the desktop).
    void Vibrate(int milliseconds) {
        vibrations_.push_back(milliseconds);
        if (vibrator_) vibrator_(milliseconds);
    }
    void SetVibrator(std::function<void(int)> vibrator) { vibrator_ = std::move(vibrator); }
    const std::vector<int>& Vibrations() const { return vibrations_; }

    // Whether the player asked the system for less motion. The desktop has no such setting; a front end that
    // knows (a browser's prefers-reduced-motion) says so here before the first scene is built.
    void SetPrefersReducedMotion(bool prefers) { prefersReducedMotion_ = prefers; }
    bool PrefersReducedMotion() const { return prefersReducedMotion_; }

    // Files the player takes away or brings: a browser downloads a file handed over and picks one with its
    // file picker; the desktop has neither, and the game says where the file lies instead. `picked` runs
    // once, maybe frames later, with true when the player's file has been copied to `into`.
    using FileOffer = std::function<void(const std::string& path, const std::string& name)>;
    using FilePicker = std::function<void(const std::string& into, std::function<void(bool picked)> done)>;
    void SetFileHandling(FileOffer offer, FilePicker picker) {
        offer_ = std::move(offer);
        picker_ = std::move(picker);
    }
    bool HandsFilesOver() const { return offer_ != nullptr; }
    void OfferFile(const std::string& path, const std::string& name) {
        if (offer_) offer_(path, name);
    }
    bool PicksFiles() const { return picker_ != nullptr; }
    void PickFile(const std::string& into, std::function<void(bool)> done) {
        if (picker_)
            picker_(into, std::move(done));
        else
            done(false);
    }

    // Text the player sends on (a level's code, a day's result): a phone's share sheet, else the clipboard.
    // Kept always, so headless runs and tests see it; the front end's sharer answers how it went, in words
    // that follow "The code was" / "The result was" ("copied", "shared"), "" when it could not.
    using Sharer = std::function<std::string(const std::string& text)>;
    void SetSharer(Sharer sharer) { sharer_ = std::move(sharer); }
    std::string ShareText(const std::string& text) {
        shared_.push_back(text);
        if (sharer_) return sharer_(text);
        clipboard_ = text;
        return "copied";
    }
    const std::vector<std::string>& SharedTexts() const { return shared_; }
    // Text the player brings in (a code pasted): the front end's clipboard, or what it asks the player for;
    // without one, the last text shared or set here (headless runs).
    void SetPaster(std::function<std::string()> paster) { paster_ = std::move(paster); }
    std::string PastedText() { return paster_ ? paster_() : clipboard_; }
    void SetClipboard(std::string text) { clipboard_ = std::move(text); }
    // Where the game is played from when that is an address others can open (a browser's page), else "".
    std::string pageAddress;

    // The front end is showing a recorded run, not taking the player's input: the game says so on screen.
    void SetShowingReplay(bool showing) { showingReplay_ = showing; }
    bool ShowingReplay() const { return showingReplay_; }

    // The game wants letters typed (a name being entered): the front end shows the phone's keyboard and
    // sends what is typed in InputFrame::text until it is off again.
    bool textInput = false;

    // The game wrote a file of the data folder whole, besides the store (an own level): a front end that
    // keeps the folder elsewhere (a browser's storage) copies it now.
    void FilesWritten() {
        if (filesWritten_) filesWritten_();
    }
    void SetFilesWritten(std::function<void()> listener) { filesWritten_ = std::move(listener); }

    // The player starts to play: a front end that can give the game the whole screen asks for it now, while
    // the tap that asked still counts as the player's (a browser's full screen and portrait lock). Recorded
    // always, so tests can see it; a refusal changes nothing.
    void AskFullScreen() {
        ++fullScreenAsks_;
        if (fullScreen_) fullScreen_();
    }
    void SetFullScreen(std::function<void()> asker) { fullScreen_ = std::move(asker); }
    int FullScreenAsks() const { return fullScreenAsks_; }

    // The game asks to end (the back key on the title screen); the front end stops after this frame.
    void Quit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }

    // A fault the game cannot play past (a level without a readable grid), as one line. The game handles it
    // on screen; the headless runner prints it and exits 2.
    void ReportError(const std::string& line) { errors_.push_back(line); }
    const std::vector<std::string>& Errors() const { return errors_; }

private:
    std::function<void(const std::string&)> opener_;
    std::vector<std::string> opened_;
    std::vector<std::string> errors_;
    std::function<void(int)> vibrator_;
    FileOffer offer_;
    FilePicker picker_;
    std::function<void()> filesWritten_;
    Sharer sharer_;
    std::function<std::string()> paster_;
    std::vector<std::string> shared_;
    std::string clipboard_;
    std::function<void()> fullScreen_;
    int fullScreenAsks_ = 0;
    std::vector<int> vibrations_;
    bool prefersReducedMotion_ = false;
    bool showingReplay_ = false;
    bool quitRequested_ = false;
};
