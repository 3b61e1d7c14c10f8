#pragma once
// The window front end's audio: a Mixer over SDL_mixer (44.1 kHz, 16-bit stereo, 32 channels).
#include <memory>

#include "platform/audio/Mixer.h"

// Opens the audio device. Never null: when audio cannot open, a silent mixer comes back and a diagnostic
// line says why. Voice handles are channel numbers.
std::unique_ptr<Mixer> OpenSdlMixer();
