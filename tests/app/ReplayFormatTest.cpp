// The replay file's edges, byte by byte: each bound the decoder holds is met on one side and broken on the
// other, in files sealed with a sound checksum so that only the bound under test can refuse them.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "app/Replay.h"

namespace {

// The file's own encodings, written here by hand so a test can say what the encoder never would.
struct Bytes {
    std::string out;
    Bytes& Byte(uint8_t b) {
        out.push_back(static_cast<char>(b));
        return *this;
    }
    Bytes& Var(uint64_t v) {
        for (; v >= 0x80; v >>= 7) Byte(static_cast<uint8_t>(v | 0x80));
        return Byte(static_cast<uint8_t>(v));
    }
    Bytes& Signed(int64_t v) { return Var((static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63)); }
    Bytes& Fixed(uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) Byte(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }
    Bytes& Text(const std::string& s) {
        Var(s.size());
        out += s;
        return *this;
    }
};

uint32_t FloatBits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

constexpr uint64_t kMaxFrames = uint64_t{1} << 20;
constexpr int64_t kMaxUnits = 1 << 20;
constexpr uint8_t kRun = 0x80, kDt = 1, kTouches = 2, kPointer = 32, kMoves = 64;

// A recording's body in parts, each sound until a case changes it.
struct Body {
    uint64_t level = 1, w = 1080, h = 1920;
    std::string prefs = Bytes().Var(1).Byte(0).Text("coins").Signed(7).out;
    uint64_t frames = 61;
    std::string frameBytes;   // "" is `frames` quiet frames
    int64_t digests = -1;     // -1: as many as `frames` asks for
    std::string digestBytes;  // "" is four bytes each
    std::string endState = "Won";
    std::string after;

    std::string Sealed() const {
        Bytes b;
        b.Var(5).Var(6).Var(level).Fixed(0x1122334455667788ull, 8).Var(w).Var(h);
        b.out += prefs;
        b.Var(frames);
        if (frameBytes.empty())
            for (uint64_t left = frames; left > 0;) {
                const uint64_t run = std::min<uint64_t>(left, 128);
                b.Byte(static_cast<uint8_t>(kRun | (run - 1)));
                left -= run;
            }
        else
            b.out += frameBytes;
        const uint64_t n =
            digests < 0 ? frames / Recording::kDigestEvery + 1 : static_cast<uint64_t>(digests);
        b.Var(n);
        if (digestBytes.empty())
            for (uint64_t i = 0; i < n; ++i) b.Fixed(0xabcd0000u + i, 4);
        else
            b.out += digestBytes;
        b.Text(endState).Signed(900);
        b.out += after;
        return SealRecordingBody(b.out);
    }
};

// One frame's bytes after a quiet start: `flags` then `fields`.
std::string Frame(uint8_t flags, const Bytes& fields) {
    return Bytes().Byte(flags).out + fields.out;
}

TEST(ReplayFormatTest, EachBoundOfTheFileHoldsOnBothSides) {
    struct Row {
        const char* name;
        std::function<void(Body&)> change;
        const char* refusal;  // nullptr: the file is read
    };
    const Row rows[] = {
        {"a sound file", [](Body&) {}, nullptr},
        {"level 0", [](Body& b) { b.level = 0; }, "damaged: its header"},
        {"the last level a file may name", [](Body& b) { b.level = 1000000; }, nullptr},
        {"a level past it", [](Body& b) { b.level = 1000001; }, "damaged: its header"},
        {"a screen a pixel too wide", [](Body& b) { b.w = 8193, b.h = 100; },
         "more than a recording may hold"},
        {"the most stored keys",
         [](Body& b) {
             Bytes p;
             p.Var(4096);
             for (int i = 0; i < 4096; ++i) p.Byte(0).Text("k" + std::to_string(i)).Signed(i);
             b.prefs = p.out;
         },
         nullptr},
        {"one stored key too many", [](Body& b) { b.prefs = Bytes().Var(4097).out; },
         "damaged: its stored keys"},
        {"a stored key of a kind no game writes",
         [](Body& b) { b.prefs = Bytes().Var(1).Byte(3).Text("k").Signed(1).out; }, "damaged: a stored key"},
        {"a text key", [](Body& b) { b.prefs = Bytes().Var(1).Byte(2).Text("name").Text("Ada").out; },
         nullptr},
        {"the most frames a file may hold", [](Body& b) { b.frames = kMaxFrames; }, nullptr},
        {"a frame past them", [](Body& b) { b.frames = kMaxFrames + 1; }, "damaged: its frame count"},
        {"more frames than its bytes can hold",
         [](Body& b) { b.frames = 100000, b.digests = 0, b.frameBytes = Bytes().Byte(kRun | 127).out; },
         "damaged: its frame count"},
        {"a run of frames past the count",
         [](Body& b) { b.frames = 10, b.frameBytes = Bytes().Byte(kRun | 10).out; },
         "damaged: a run of frames past the end"},
        {"a run that ends on the count",
         [](Body& b) { b.frames = 11, b.frameBytes = Bytes().Byte(kRun | 10).out; }, nullptr},
        {"a frame of no time",
         [](Body& b) { b.frames = 1, b.frameBytes = Frame(kDt, Bytes().Fixed(FloatBits(0.f), 4)); },
         "damaged: frame 1"},
        {"a frame of a whole second",
         [](Body& b) { b.frames = 1, b.frameBytes = Frame(kDt, Bytes().Fixed(FloatBits(1.f), 4)); }, nullptr},
        {"a frame of more than a second",
         [](Body& b) { b.frames = 1, b.frameBytes = Frame(kDt, Bytes().Fixed(FloatBits(1.001f), 4)); },
         "damaged: frame 1"},
        {"the highest finger",
         [](Body& b) {
             b.frames = 1, b.frameBytes = Frame(kTouches, Bytes().Var(1).Var(64).Byte(0).Signed(1).Signed(1));
         },
         nullptr},
        {"a finger past it",
         [](Body& b) {
             b.frames = 1, b.frameBytes = Frame(kTouches, Bytes().Var(1).Var(65).Byte(0).Signed(1).Signed(1));
         },
         "damaged: frame 1"},
        {"a touch of a phase no game has",
         [](Body& b) {
             b.frames = 1, b.frameBytes = Frame(kTouches, Bytes().Var(1).Var(1).Byte(5).Signed(1).Signed(1));
         },
         "damaged: frame 1"},
        {"ten fingers",
         [](Body& b) {
             Bytes t;
             t.Var(10);
             for (int f = 0; f < 10; ++f) t.Var(f).Byte(0).Signed(f).Signed(f);
             b.frames = 1, b.frameBytes = Frame(kTouches, t);
         },
         nullptr},
        {"eleven fingers",
         [](Body& b) {
             Bytes t;
             t.Var(11);
             for (int f = 0; f < 11; ++f) t.Var(f).Byte(0).Signed(f).Signed(f);
             b.frames = 1, b.frameBytes = Frame(kTouches, t);
         },
         "damaged: frame 1"},
        {"moves with no finger down",
         [](Body& b) { b.frames = 1, b.frameBytes = Frame(kMoves, Bytes().Signed(1).Signed(1)); },
         "damaged: frame 1"},
        {"a finger at the edge of the canvas",
         [](Body& b) {
             b.frames = 1,
             b.frameBytes = Frame(kTouches, Bytes().Var(1).Var(3).Byte(0).Signed(kMaxUnits).Signed(0));
         },
         nullptr},
        {"a finger moved past that edge",
         [](Body& b) {
             b.frames = 2,
             b.frameBytes = Frame(kTouches, Bytes().Var(1).Var(3).Byte(0).Signed(kMaxUnits).Signed(0)) +
                            Frame(kMoves, Bytes().Signed(1).Signed(0));
         },
         "damaged: frame 2"},
        {"a pointer at the edge",
         [](Body& b) {
             b.frames = 1,
             b.frameBytes = Frame(kPointer, Bytes().Byte(3).Signed(kMaxUnits).Signed(-kMaxUnits));
         },
         nullptr},
        {"a pointer moved past it",
         [](Body& b) {
             b.frames = 3, b.frameBytes = Frame(kPointer, Bytes().Byte(3).Signed(kMaxUnits).Signed(0)) +
                                          Frame(kPointer, Bytes().Byte(3).Signed(0).Signed(-1)) +
                                          Frame(kPointer, Bytes().Byte(3).Signed(1).Signed(0));
         },
         "damaged: frame 3"},
        {"a pointer of a state no game has",
         [](Body& b) { b.frames = 1, b.frameBytes = Frame(kPointer, Bytes().Byte(4).Signed(0).Signed(0)); },
         "damaged: frame 1"},
        {"a digest short", [](Body& b) { b.digests = 61 / Recording::kDigestEvery; }, "damaged: its digests"},
        {"a digest over", [](Body& b) { b.digests = 61 / Recording::kDigestEvery + 2; },
         "damaged: its digests"},
        {"digests counted but cut", [](Body& b) { b.digestBytes = std::string(4, 'd'), b.endState = ""; },
         "damaged: its digests"},
        {"the longest end state", [](Body& b) { b.endState = std::string(64, 'W'); }, nullptr},
        {"an end state past it", [](Body& b) { b.endState = std::string(65, 'W'); }, "damaged: its end"},
        {"a byte after the end", [](Body& b) { b.after = "x"; }, "damaged: bytes after its end"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Body body;
        row.change(body);
        std::string error;
        const std::optional<Recording> r = DecodeRecording(body.Sealed(), error);
        if (!row.refusal) {
            ASSERT_TRUE(r.has_value()) << error;
            EXPECT_EQ(r->frames.size(), body.frames);
            EXPECT_EQ(r->level, static_cast<int>(body.level));
            EXPECT_EQ(r->endState, body.endState);
            EXPECT_EQ(EncodeRecording(*r), body.Sealed()) << "the file reads back as written";
        } else {
            EXPECT_FALSE(r.has_value());
            EXPECT_NE(error.find(row.refusal), std::string::npos) << error;
        }
    }
}

// Version 2 says which form of level follows: a shipped level as version 1 names it, or the daily level of
// a day with its design and the text it played.
TEST(ReplayFormatTest, TheFormsOfLevelOfVersionTwoAndTheirBounds) {
    auto file = [](const Bytes& level) {
        Bytes b;
        b.Var(5).Var(6);
        b.out += level.out;
        b.Var(1080).Var(1920).Var(0).Var(1).Byte(kRun).Var(1).Fixed(1, 4).Text("Won").Signed(900);
        return SealRecordingBody(b.out, 2);
    };
    const std::string text(300, '1');
    auto daily = [](uint64_t day, uint64_t attempt, const std::string& t) {
        return Bytes().Byte(1).Var(day).Var(attempt).Fixed(7, 8).Text(t);
    };
    struct Row {
        const char* name;
        Bytes level;
        const char* refusal;  // nullptr: the file is read
    };
    const Row rows[] = {
        {"a shipped level", Bytes().Byte(0).Var(12).Fixed(7, 8), nullptr},
        {"a daily level", daily(20822, 0, text), nullptr},
        {"the last day a file may name", daily(2932896, 0, text), nullptr},
        {"a day past it", daily(2932897, 0, text), "damaged: its header"},
        {"a design past the last", daily(20822, 1001, text), "damaged: its header"},
        {"no text", daily(20822, 0, ""), "damaged: its header"},
        {"a text too long", daily(20822, 0, std::string(Recording::kMaxLevelText + 1, '1')),
         "damaged: its header"},
        {"a form no game writes", Bytes().Byte(2).Var(12).Fixed(7, 8), "damaged: its header"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string error;
        std::optional<Recording> r = DecodeRecording(file(row.level), error);
        if (!row.refusal) {
            ASSERT_TRUE(r) << error;
            EXPECT_EQ(r->Daily(), r->level == 0);
            continue;
        }
        EXPECT_FALSE(r);
        EXPECT_NE(error.find(row.refusal), std::string::npos) << error;
    }
}

// The version and the checksum are read before anything they guard.
TEST(ReplayFormatTest, AnotherVersionOrAWrongChecksumIsNamed) {
    const std::string sound = Body().Sealed();
    struct Row {
        const char* name;
        std::function<void(std::string&)> change;
        const char* says;
    };
    const Row rows[] = {
        {"an older version", [](std::string& f) { f[4] = 0; },
         "a replay of version 0, this game reads versions 1 to 2"},
        {"a newer version", [](std::string& f) { f[4] = 3; },
         "a replay of version 3, this game reads versions 1 to 2"},
        {"the checksum's first byte", [](std::string& f) { f[f.size() - 4] ^= 1; },
         "its checksum does not match"},
        {"the checksum's last byte", [](std::string& f) { f[f.size() - 1] ^= static_cast<char>(0x80); },
         "its checksum does not match"},
        {"the first byte it covers", [](std::string& f) { f[5] ^= 1; }, "its checksum does not match"},
        {"the magic", [](std::string& f) { f[0] ^= 1; }, "not a replay file"},
        {"only magic, version and a checksum", [](std::string& f) { f = SealRecordingBody(""); },
         "the replay is damaged:"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string file = sound;
        row.change(file);
        std::string error;
        EXPECT_FALSE(DecodeRecording(file, error).has_value());
        EXPECT_NE(error.find(row.says), std::string::npos) << error;
    }
}

}  // namespace
