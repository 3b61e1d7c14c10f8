/*
 * Feeds scripted mouse, finger, key, focus and text events to an InputMapper and compares what it
 * hands out at the end of each frame with what is expected. Events go in through the mapper's
 * calls, and Collect closes the frame: it returns the touches, keys and other changes, and moves
 * the mapper on to the next one. Touches and keys are checked with tables, where each case gets a
 * new mapper, so state carries over between the frames of a case but not between cases. The
 * remaining tests call the mapper directly and check which values are reported once and which
 * last.
 */
#include "platform/sdl/InputMapper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

enum class Op { MouseDown, MouseUp, MouseMove, FingerDown, FingerMove, FingerUp, Blur, Refocus };
// Rows leave off what they don't need: the fourth value is the finger's number and the fifth its
// device, 1 unless given. The mouse calls use neither.
struct Ev {
    Op op;
    float x = 0, y = 0;
    int64_t finger = 0;
    int64_t device = 1;
};
struct Want {
    int id;
    TouchPhase phase;
    float x, y;
};
// Both lists run in step: want[f] is what Collect must return after the events of frames[f]. An
// empty frame still counts, since time passing alone can change a phase.
struct Case {
    const char* what;
    std::vector<std::vector<Ev>> frames;
    std::vector<std::vector<Want>> want;  // one list per frame
};

void Feed(InputMapper& m, const Ev& e) {
    switch (e.op) {
        case Op::MouseDown:
            m.MouseDown({e.x, e.y});
            break;
        case Op::MouseUp:
            m.MouseUp({e.x, e.y});
            break;
        case Op::MouseMove:
            m.MouseMove({e.x, e.y});
            break;
        case Op::FingerDown:
            m.FingerDown(e.device, e.finger, {e.x, e.y});
            break;
        case Op::FingerMove:
            m.FingerMove(e.device, e.finger, {e.x, e.y});
            break;
        case Op::FingerUp:
            m.FingerUp(e.device, e.finger, {e.x, e.y});
            break;
        case Op::Blur:
            m.Focus(false);
            break;
        case Op::Refocus:
            m.Focus(true);
            break;
    }
}

// Used only for failure messages. Positions are rounded to whole numbers here while the test
// compares them exactly, so two touches that differ by a fraction print alike.
std::string Describe(const std::vector<Touch>& touches) {
    // Indexed by the number of the phase, so the order must match TouchPhase; a phase added there
    // needs a name here.
    const char* phases[] = {"Began", "Moved", "Stationary", "Ended", "Canceled"};
    std::string s;
    for (const Touch& t : touches) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "[%d %s %.0f,%.0f] ", t.fingerId, phases[static_cast<int>(t.phase)],
                      t.position.x, t.position.y);
        s += buf;
    }
    return s.empty() ? "none" : s;
}

const TouchPhase B = TouchPhase::Began, M = TouchPhase::Moved, S = TouchPhase::Stationary,
                 E = TouchPhase::Ended, C = TouchPhase::Canceled;

TEST(InputMapper, TurnsMouseAndFingersIntoTouchesFrameByFrame) {
    // The mouse is touch 0 and fingers count from 1. A touch shows one phase per frame, so
    // whatever comes too early waits: two taps in one frame take four, as Began, Ended, Began,
    // Ended. A position does not wait: the finger tap down at 7,7 and up at 8,8 is reported as
    // Began at 8,8. An id is free again after the frame that reports its end, so finger 300 takes
    // over 1 from finger 100.
    const Case cases[] = {
        {"mouse press, hold, drag, rest, release",
         {{{Op::MouseDown, 10, 20}},
          {},
          {{Op::MouseMove, 15, 20}},
          {{Op::MouseMove, 15, 20}},
          {{Op::MouseUp, 16, 21}},
          {}},
         {{{0, B, 10, 20}}, {{0, S, 10, 20}}, {{0, M, 15, 20}}, {{0, S, 15, 20}}, {{0, E, 16, 21}}, {}}},
        {"hovering is not a touch", {{{Op::MouseMove, 5, 5}}}, {{}}},
        {"a tap inside one frame is Began then Ended",
         {{{Op::MouseDown, 1, 1}, {Op::MouseUp, 1, 1}}, {}, {}},
         {{{0, B, 1, 1}}, {{0, E, 1, 1}}, {}}},
        {"two taps inside one frame both arrive, in order",
         {{{Op::MouseDown, 1, 1}, {Op::MouseUp, 1, 1}, {Op::MouseDown, 2, 2}, {Op::MouseUp, 2, 2}},
          {},
          {},
          {},
          {}},
         {{{0, B, 1, 1}}, {{0, E, 1, 1}}, {{0, B, 2, 2}}, {{0, E, 2, 2}}, {}}},
        {"release and press again in one frame: the new press waits a frame",
         {{{Op::MouseDown, 1, 1}}, {{Op::MouseUp, 1, 1}, {Op::MouseDown, 3, 3}}, {}},
         {{{0, B, 1, 1}}, {{0, E, 1, 1}}, {{0, B, 3, 3}}}},
        {"moving in the frame it began stays Began at the newest place",
         {{{Op::MouseDown, 1, 1}, {Op::MouseMove, 5, 5}}, {}},
         {{{0, B, 5, 5}}, {{0, S, 5, 5}}}},
        {"a down without an up continues the touch",
         {{{Op::MouseDown, 1, 1}}, {{Op::MouseDown, 4, 4}}},
         {{{0, B, 1, 1}}, {{0, M, 4, 4}}}},
        {"fingers get the smallest free id from 1 and keep it",
         {{{Op::FingerDown, 10, 10, 100}},
          {{Op::FingerDown, 20, 20, 200}},
          {{Op::FingerUp, 11, 11, 100}},
          {{Op::FingerDown, 30, 30, 300}},
          {{Op::FingerMove, 25, 25, 200}}},
         {{{1, B, 10, 10}},
          {{1, S, 10, 10}, {2, B, 20, 20}},
          {{1, E, 11, 11}, {2, S, 20, 20}},
          {{1, B, 30, 30}, {2, S, 20, 20}},
          {{1, S, 30, 30}, {2, M, 25, 25}}}},
        {"the same finger number on two devices is two fingers",
         {{{Op::FingerDown, 1, 1, 5, 1}, {Op::FingerDown, 2, 2, 5, 2}}, {{Op::FingerUp, 2, 2, 5, 2}}},
         {{{1, B, 1, 1}, {2, B, 2, 2}}, {{1, S, 1, 1}, {2, E, 2, 2}}}},
        {"a finger tap inside one frame is Began then Ended",
         {{{Op::FingerDown, 7, 7, 42}, {Op::FingerUp, 8, 8, 42}}, {}, {{Op::FingerDown, 9, 9, 43}}},
         {{{1, B, 8, 8}}, {{1, E, 8, 8}}, {{1, B, 9, 9}}}},
        {"mouse and finger together",
         {{{Op::MouseDown, 1, 1}, {Op::FingerDown, 2, 2, 9}}},
         {{{0, B, 1, 1}, {1, B, 2, 2}}}},
        {"losing focus cancels every touch; their late ups are ignored",
         {{{Op::MouseDown, 1, 1}, {Op::FingerDown, 2, 2, 9}},
          {{Op::Blur}},
          {{Op::MouseUp, 1, 1}, {Op::FingerUp, 2, 2, 9}}},
         {{{0, B, 1, 1}, {1, B, 2, 2}}, {{0, C, 1, 1}, {1, C, 2, 2}}, {}}},
        {"a touch cancelled in the frame it began is reported Began first",
         {{{Op::MouseDown, 1, 1}, {Op::Blur}, {Op::Refocus}}, {}, {}},
         {{{0, B, 1, 1}}, {{0, C, 1, 1}}, {}}},
        {"ups and moves without a down do nothing",
         {{{Op::MouseUp, 1, 1}}, {{Op::FingerUp, 1, 1, 3}}, {{Op::FingerMove, 1, 1, 3}}},
         {{}, {}, {}}},
    };
    for (const Case& c : cases) {
        InputMapper mapper;
        // Stops here on a mismatch, because the loop below indexes want by the frame number of
        // frames.
        ASSERT_EQ(c.frames.size(), c.want.size()) << c.what;
        for (size_t f = 0; f < c.frames.size(); ++f) {
            for (const Ev& e : c.frames[f]) Feed(mapper, e);
            // Called exactly once a frame, even without events: this is what turns Began or Moved
            // into Stationary and lets a held-back Ended out.
            std::vector<Touch> got = mapper.Collect().touches;
            // The order of touches within a frame is not tested, so both sides are lined up by id.
            // The rows of want must therefore be written in rising id.
            std::sort(got.begin(), got.end(),
                      [](const Touch& a, const Touch& b) { return a.fingerId < b.fingerId; });
            std::vector<Touch> want;
            for (const Want& w : c.want[f]) want.push_back({w.id, w.phase, {w.x, w.y}});
            bool same = got.size() == want.size();
            // Stops at the first difference, and never starts if the sizes differ, so want is not
            // read past its end.
            for (size_t i = 0; same && i < got.size(); ++i) {
                same = got[i].fingerId == want[i].fingerId && got[i].phase == want[i].phase &&
                       got[i].position == want[i].position;
            }
            EXPECT_TRUE(same) << c.what << ", frame " << f + 1 << ": got " << Describe(got) << "want "
                              << Describe(want);
        }
    }
}

TEST(InputMapper, ReportsKeyPressesAndHeldKeys) {
    enum KOp { Down, Up, Blur };
    struct KEv {
        KOp op;
        Key key;
    };
    // Hides the Case above within this test. down lists the keys newly pressed in a frame, held
    // those still down when it is collected.
    struct Case {
        const char* what;
        std::vector<std::vector<KEv>> frames;
        std::vector<std::vector<Key>> down, held;
    };
    // The two lists part ways when a key goes down and up in one frame: Return is in down, so the
    // press is not lost, but not in held. The key in a Blur row is only filler, since Focus takes
    // none.
    const Case cases[] = {
        {"press, hold, release",
         {{{Down, Key::Space}}, {}, {{Up, Key::Space}}},
         {{Key::Space}, {}, {}},
         {{Key::Space}, {Key::Space}, {}}},
        {"a press and release inside one frame still counts as a press",
         {{{Down, Key::Return}, {Up, Key::Return}}, {}},
         {{Key::Return}, {}},
         {{}, {}}},
        {"a second down while held is not a new press",
         {{{Down, Key::Left}}, {{Down, Key::Left}}},
         {{Key::Left}, {}},
         {{Key::Left}, {Key::Left}}},
        {"two keys at once",
         {{{Down, Key::A}, {Down, Key::D}}, {{Up, Key::A}}},
         {{Key::A, Key::D}, {}},
         {{Key::A, Key::D}, {Key::D}}},
        {"losing focus releases held keys",
         {{{Down, Key::Right}}, {{Blur, Key::Right}}},
         {{Key::Right}, {}},
         {{Key::Right}, {}}},
    };
    for (const Case& c : cases) {
        InputMapper mapper;
        for (size_t f = 0; f < c.frames.size(); ++f) {
            for (const KEv& e : c.frames[f]) {
                if (e.op == Down) mapper.KeyDown(e.key);
                if (e.op == Up) mapper.KeyUp(e.key);
                if (e.op == Blur) mapper.Focus(false);
            }
            InputFrame frame = mapper.Collect();
            // Vectors are compared in order, so two keys must come out as A, then D.
            EXPECT_EQ(frame.keysDown, c.down[f]) << c.what << ", frame " << f + 1;
            EXPECT_EQ(frame.keysHeld, c.held[f]) << c.what << ", frame " << f + 1;
        }
    }
}

TEST(InputMapper, ReportsFocusQuitResizeAndPointerOnce) {
    InputMapper m;
    EXPECT_EQ(m.Collect().focusChange, 0);
    // The mapper starts out focused, so this first loss is a change and reports -1. The next
    // Collect, with nothing new, reports 0.
    m.Focus(false);
    EXPECT_EQ(m.Collect().focusChange, -1);
    EXPECT_EQ(m.Collect().focusChange, 0);
    // Only the focus at the last Collect and the focus now are compared. It was lost before these
    // three calls and is held after them, so the result is 1 however often it flipped between.
    m.Focus(true);
    m.Focus(false);
    m.Focus(true);
    EXPECT_EQ(m.Collect().focusChange, 1) << "lost, then regained within the frame";
    m.Focus(false);
    m.Focus(true);
    EXPECT_EQ(m.Collect().focusChange, 0) << "a blink of focus loss nets out";

    // Quit and resize are events: the first Collect hands them on and the second no longer has
    // them.
    m.Quit();
    m.Resized();
    InputFrame f = m.Collect();
    EXPECT_TRUE(f.quit);
    EXPECT_TRUE(f.resized);
    f = m.Collect();
    EXPECT_FALSE(f.quit);
    EXPECT_FALSE(f.resized);

    // Still the frame collected above; until here the mapper has seen no mouse call.
    EXPECT_FALSE(f.pointer.present) << "no mouse has reported yet";
    m.FingerDown(1, 1, {5, 6});
    m.FingerUp(1, 1, {5, 6});
    EXPECT_FALSE(m.Collect().pointer.present) << "a finger is not a pointer";
    m.MouseMove({30, 40});
    f = m.Collect();
    EXPECT_TRUE(f.pointer.present);
    EXPECT_EQ(f.pointer.position, (Vec2{30, 40}));
    EXPECT_FALSE(f.pointer.leftDown);
    m.MouseDown({31, 41});
    EXPECT_TRUE(m.Collect().pointer.leftDown);
    // The button is a state and not an event, so it is repeated in frames without events until
    // MouseUp.
    EXPECT_TRUE(m.Collect().pointer.leftDown) << "still held";
    m.MouseUp({32, 42});
    f = m.Collect();
    EXPECT_FALSE(f.pointer.leftDown);
    // The release brings its own position, which moves the pointer as a MouseMove would.
    EXPECT_EQ(f.pointer.position, (Vec2{32, 42}));
}

}  // namespace

namespace {
TEST(InputMapper, HandsOnWhatWasTypedInTheFrameItWasTyped) {
    InputMapper m;
    // Pieces typed within one frame are joined in the order they came, even when they split a
    // word.
    m.Typed("Cas");
    m.Typed("tle é");
    // Keys and text travel separately: Backspace is reported as a key and takes nothing off the
    // text. Whoever edits a string with them has to apply it.
    m.KeyDown(Key::Backspace);
    InputFrame first = m.Collect();
    // The two escaped bytes are é in UTF-8, so the text is passed on as bytes, unchanged.
    EXPECT_EQ(first.text, "Castle \xc3\xa9");
    EXPECT_EQ(first.keysDown, std::vector<Key>{Key::Backspace});
    EXPECT_EQ(m.Collect().text, "") << "typed once, handed on once";
}
}  // namespace
