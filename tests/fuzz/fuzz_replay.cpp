// Reading a recorded run: whatever the bytes, the reader must not crash, must give a reason for every file it
// refuses, and a file it accepts must come back the same when written out and read again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/Replay.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string error;
    std::optional<Recording> r = DecodeRecording(bytes, error);
    if (!r) {
        if (error.empty()) fuzz::Fail("a refused recording without a reason");
        return 0;
    }
    const std::string again = EncodeRecording(*r);
    std::optional<Recording> back = DecodeRecording(again, error);
    if (!back) fuzz::Fail("a recording written out is refused: " + error);
    if (back->frames != r->frames || back->digests != r->digests || back->score != r->score ||
        back->endState != r->endState || back->level != r->level || back->seed != r->seed)
        fuzz::Fail("a recording written out reads back otherwise");
    return 0;
}
