#pragma once
// The window front end's audio: a Mixer of our own on SDL's audio device (44.1 kHz, 16-bit stereo, 32
// voices).
#include <memory>

#include "platform/audio/Mixer.h"

// Opens the audio device. Never null: when audio cannot open, a silent mixer comes back and a diagnostic
// line says why.
std::unique_ptr<Mixer> OpenSdlMixer();
