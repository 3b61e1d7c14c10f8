#pragma once
#include <string>
#include <vector>

#include "platform/audio/Mixer.h"

// Every effect clip of the game plus the music loop, synthesized deterministically at start-up.
// Names: "playSound" (button click), "paddleSound", "breakSound", "bonusSound", "buyBoostSound", "star1",
// "star2", "star3", "loseSound", "winSound" (level won jingle), "explosion" (soft brick-burst whoosh),
// "music" (the looping track, stereo).
std::vector<PcmClip> SynthesizeSounds();
PcmClip SynthesizeSound(const std::string& name);  // one clip; empty samples + diagnostic line if unknown
