// Reading a recorded run. The input is a recording's body (all that follows its version byte, up to its
// checksum), sealed here with the magic, each version (a shipped level's, and the one that says which form
// of level follows: the daily level's) and the checksum that fits, so every input reaches the body: over
// random bytes the checksum would stop all but one in four billion. Whatever the bytes, the reader must not
// crash, must give a one-line reason for every file it refuses, and a file it accepts must hold only what a
// recording may (the bounds below) and come back the same when written out and read again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/Replay.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {
void CheckBounds(const Recording& r) {
    if (!Recording::ScreenFits(r.screenW, r.screenH))
        fuzz::Fail("an accepted screen of " + std::to_string(r.screenW) + " x " + std::to_string(r.screenH));
    if (r.Daily() ? r.level != 0 || r.levelText.empty() || r.levelText.size() > Recording::kMaxLevelText
                  : r.level < 1 || !r.levelText.empty())
        fuzz::Fail("an accepted level " + std::to_string(r.level) + " of day " + std::to_string(r.dailyDay));
    if (r.digests.size() != r.frames.size() / Recording::kDigestEvery + 1)
        fuzz::Fail("accepted digests that do not match the frames");
    for (const ReplayFrame& f : r.frames) {
        if (!(f.dt > 0.f && f.dt <= 1.f)) fuzz::Fail("an accepted time step of " + std::to_string(f.dt));
        if (f.touches.size() > 10)
            fuzz::Fail("an accepted frame of " + std::to_string(f.touches.size()) + " touches");
    }
}

bool Same(const Recording& a, const Recording& b) {
    return a.seed == b.seed && a.bootSeed == b.bootSeed && a.level == b.level && a.levelHash == b.levelHash &&
           a.dailyDay == b.dailyDay && a.dailyAttempt == b.dailyAttempt && a.levelText == b.levelText &&
           a.screenW == b.screenW && a.screenH == b.screenH && a.prefs.size() == b.prefs.size() &&
           a.frames == b.frames && a.digests == b.digests && a.endState == b.endState && a.score == b.score;
}
}  // namespace

namespace {
void Read(std::string_view body, int version) {
    const std::string bytes = SealRecordingBody(body, version);
    std::string error;
    std::optional<Recording> r = DecodeRecording(bytes, error);
    if (!r) {
        fuzz::CheckOneLine(error, "a refused recording's reason", 400);
        return;
    }
    CheckBounds(*r);
    const std::string again = EncodeRecording(*r);
    std::optional<Recording> back = DecodeRecording(again, error);
    if (!back) fuzz::Fail("a recording written out is refused: " + error);
    if (!Same(*back, *r)) fuzz::Fail("a recording written out reads back otherwise");
    if (EncodeRecording(*back) != again) fuzz::Fail("a recording written out twice is not the same bytes");
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    for (int version = Recording::kShippedVersion; version <= Recording::kVersion; ++version)
        Read(body, version);
    return 0;
}
