#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/Mixer.h"

struct MusicWork;

// Every effect clip of the game plus the music loop, synthesized deterministically at start-up.
// Names: "playSound" (button click), "paddleSound", "breakSound", "bonusSound", "buyBoostSound", "star1",
// "star2", "star3", "loseSound", "winSound" (level won jingle), "explosion" (soft brick-burst whoosh),
// "music" (the looping track, stereo).
std::vector<PcmClip> SynthesizeSounds();
PcmClip SynthesizeSound(const std::string& name);  // one clip; empty samples + diagnostic line if unknown

// Makes the music loop a step at a time, each step a few milliseconds, so that a frame loop can spread the
// work instead of freezing for it, and without ever holding the loop as float: what is alive besides the
// 16-bit clip is a few blocks and the notes sounding. The clip is the same as SynthesizeSound("music")
// makes.
class MusicMaker {
public:
    MusicMaker();
    ~MusicMaker();
    MusicMaker(const MusicMaker&) = delete;
    MusicMaker& operator=(const MusicMaker&) = delete;
    bool Step();     // does the next step; true once the clip is made (and from then on)
    PcmClip Take();  // the clip, finishing what is left first; the maker is spent after it

private:
    std::unique_ptr<MusicWork> work_;
};
