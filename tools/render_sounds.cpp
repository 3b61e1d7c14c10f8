// Writes every synthesized clip as a WAV file, for listening and for analysis with audio tools, and prints
// how long synthesis takes. Build: c++ -std=c++20 -O2 -I. tools/render_sounds.cpp art/Sounds.cpp
// art/Synth.cpp platform/os/Debug.cpp -o render_sounds; run: render_sounds [out-dir].
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "art/Sounds.h"

namespace {

// Writes the low byte first, as WAV requires, whatever the host's byte order: 44100 is 0xAC44 and
// goes out as 44 AC 00 00.
void Put32(FILE* f, uint32_t v) {
    const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    std::fwrite(b, 1, 4, f);
}

void Put16(FILE* f, uint16_t v) {
    const unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
    std::fwrite(b, 1, 2, f);
}

// Returns false when the file cannot be opened or when closing it fails, which is where buffered
// data that cannot be flushed shows up.
bool WriteWav(const std::string& path, const PcmClip& clip) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const auto bytes = static_cast<uint32_t>(clip.samples.size() * 2);
    const auto channels = static_cast<uint16_t>(clip.channels);
    const auto rate = static_cast<uint32_t>(clip.sampleRate);
    std::fwrite("RIFF", 1, 4, f);
    // This size counts all that follows it: 4 bytes for "WAVE", 24 for the format chunk, 8 for the
    // data chunk's header, then the samples.
    Put32(f, 36 + bytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    // The length of the format chunk's body, the six fields up to the bit depth: 2 + 2 + 4 + 4 + 2
    // + 2.
    Put32(f, 16);
    Put16(f, 1);  // integer PCM
    Put16(f, channels);
    Put32(f, rate);
    // Bytes per second, then bytes per frame across all channels; mono at 44100 gives 88200 and 2.
    Put32(f, rate * channels * 2);
    Put16(f, static_cast<uint16_t>(channels * 2));
    Put16(f, 16);
    std::fwrite("data", 1, 4, f);
    Put32(f, bytes);
    for (int16_t s : clip.samples) Put16(f, static_cast<uint16_t>(s));
    return std::fclose(f) == 0;
}

double Milliseconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

}  // namespace

int main(int argc, char** argv) {
    const std::string dir = argc > 1 ? argv[1] : ".";
    using Clock = std::chrono::steady_clock;

    double best = 1e9;
    std::vector<PcmClip> clips;
    for (int run = 0; run < 5; ++run) {  // the best of a few runs hides a cold cache
        const auto t0 = Clock::now();
        // Each run replaces the clips of the one before, so the last run's are written out.
        clips = SynthesizeSounds();
        best = std::min(best, Milliseconds(Clock::now() - t0));
    }
    std::printf("all clips: %.1f ms (best of 5)\n", best);

    int failures = 0;
    for (const PcmClip& clip : clips) {
        const auto t0 = Clock::now();
        // Only the time matters here; the samples written come from clips.
        SynthesizeSound(clip.name);
        const double ms = Milliseconds(Clock::now() - t0);
        int peak = 0;
        // The peak is kept as an int because 32768, the magnitude of the lowest sample, does not
        // fit in 16 bits.
        for (int16_t s : clip.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
        const std::string path = dir + "/" + clip.name + ".wav";
        const bool ok = WriteWav(path, clip);
        // A failed write does not stop the loop; it only turns the exit status into a failure.
        failures += ok ? 0 : 1;
        std::printf("%-14s %6.3f s  %d ch  peak %.3f  %6.1f ms  %s\n", clip.name.c_str(), clip.Seconds(),
                    clip.channels, peak / 32767.0, ms, ok ? path.c_str() : "WRITE FAILED");
    }
    return failures ? EXIT_FAILURE : EXIT_SUCCESS;
}
