// Input as behaviours read it: fingers as the front end reports them, key presses, the Horizontal axis.
#include "platform/input/Input.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Builds a frame in which only the two key lists are set. They are filled independently, so a test
// can describe a key that went down but is no longer held.
InputFrame Keys(std::vector<Key> down, std::vector<Key> held) {
    InputFrame f;
    f.keysDown = std::move(down);
    f.keysHeld = std::move(held);
    return f;
}

// At 60 frames a second, an axis that moves 3 units a second changes by 3 / 60 = 0.05 in each
// frame, which is the step the axis test counts in.
constexpr float kFrame = 1.f / 60;

TEST(Input, FingersHeldAfterAFrameAreStationaryAndLiftedOnesLeave) {
    // One finger in each phase. The three still on the screen come first, so held[i] can be
    // compared with frame[i] as long as the order is kept.
    const std::vector<Touch> frame = {{1, TouchPhase::Began, {10, 20}},
                                      {2, TouchPhase::Moved, {30, 40}},
                                      {3, TouchPhase::Stationary, {5, 6}},
                                      {4, TouchPhase::Ended, {7, 8}},
                                      {5, TouchPhase::Canceled, {9, 9}}};
    const std::vector<Touch> held = HeldAfterFrame(frame);
    // Stops the test on a wrong count, because the loop uses the same index into both lists.
    ASSERT_EQ(held.size(), 3u);
    for (size_t i = 0; i < held.size(); ++i) {
        EXPECT_EQ(held[i].fingerId, frame[i].fingerId);
        EXPECT_EQ(held[i].phase, TouchPhase::Stationary) << "finger " << held[i].fingerId;
        EXPECT_EQ(held[i].position, frame[i].position) << "finger " << held[i].fingerId;
    }
    EXPECT_TRUE(HeldAfterFrame({}).empty());
}

TEST(Input, OneFingerShowsWhatWasDoneToItSinceTheLastFrame) {
    enum class Do { Nothing, Down, Move, Up, Cancel };
    struct Step {
        Do act;
        // Read for Down and Move alone. The other acts take no position, so the finger has to
        // remember its last one.
        Vec2 at;
        std::optional<TouchPhase> shown;  // none: no finger in the frame
        // Not checked when shown is empty.
        Vec2 shownAt;
    };
    using P = TouchPhase;
    // The rows are one continuous story told to a single finger: each starts from the state the
    // row before left, so reordering or removing one changes what later rows should show.
    const Step steps[] = {
        {Do::Up, {}, std::nullopt, {}},              // lifting no finger shows none
        {Do::Move, {10, 20}, P::Began, {10, 20}},    // a move with no finger down puts one down
        {Do::Nothing, {}, P::Stationary, {10, 20}},  // left alone it stays where it is
        {Do::Move, {30, 40}, P::Moved, {30, 40}},
        {Do::Nothing, {}, P::Stationary, {30, 40}},
        {Do::Down, {50, 60}, P::Began, {50, 60}},  // pressed again where it lands
        {Do::Up, {}, P::Ended, {50, 60}},          // lifted where it was
        {Do::Nothing, {}, std::nullopt, {}},       // and gone the frame after
        {Do::Up, {}, std::nullopt, {}},
        {Do::Down, {70, 80}, P::Began, {70, 80}},
        {Do::Up, {}, P::Ended, {70, 80}},            // a tap: down one frame, up the next
        {Do::Move, {90, 100}, P::Began, {90, 100}},  // a move after the lift is a new press
        {Do::Cancel, {}, P::Canceled, {90, 100}},    // taken away by the system where it was
        {Do::Nothing, {}, std::nullopt, {}},         // and gone like a lifted one
        {Do::Cancel, {}, std::nullopt, {}},          // cancelling no finger shows none
    };
    OneFinger finger;
    int frame = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "frame " << frame++);
        if (step.act == Do::Down) finger.Down(step.at);
        if (step.act == Do::Move) finger.Move(step.at);
        if (step.act == Do::Up) finger.Up();
        if (step.act == Do::Cancel) finger.Cancel();
        // A fresh frame for each step, so whatever Fill adds comes from the finger's own state and
        // not from an earlier step.
        InputFrame f;
        f.touches = {{3, TouchPhase::Stationary, {1, 1}}};  // another source's finger is kept
        finger.Fill(f);
        // Must follow Fill: this is where a press becomes stationary and a lifted or cancelled
        // finger goes away. Run before Fill, it would hide Began and Ended from the frame that
        // should show them.
        finger.AfterFrame();
        // Fill appends, so the other source's finger stays at index 0 and this one, with id 0,
        // lands at index 1. The assert guards the reads of touches[1] below.
        ASSERT_EQ(f.touches.size(), step.shown ? 2u : 1u);
        EXPECT_EQ(f.touches[0].fingerId, 3);
        if (!step.shown) continue;
        EXPECT_EQ(f.touches[1].fingerId, 0);
        EXPECT_EQ(f.touches[1].phase, *step.shown);
        EXPECT_EQ(f.touches[1].position, step.shownAt);
    }
}

TEST(Input, TouchesPassThroughWithTheirPhaseAndPosition) {
    Input input;
    // One Input takes all five frames in turn, so each BeginFrame has to replace the touches of
    // the last. Ended and Canceled fingers still count in the frame that reports them.
    for (TouchPhase phase : {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Stationary, TouchPhase::Ended,
                             TouchPhase::Canceled}) {
        InputFrame f;
        f.touches = {{7, phase, {12.5f, 1700}}, {2, TouchPhase::Stationary, {1, 2}}};
        input.BeginFrame(f, kFrame);
        ASSERT_EQ(input.touchCount(), 2);
        EXPECT_EQ(input.GetTouch(0).fingerId, 7);
        EXPECT_EQ(input.GetTouch(0).phase, phase);
        EXPECT_EQ(input.GetTouch(0).position, (Vec2{12.5f, 1700}));
        EXPECT_EQ(input.GetTouch(1).fingerId, 2);
    }
    input.BeginFrame({}, kFrame);
    EXPECT_EQ(input.touchCount(), 0);
    // Id 0 is also the id OneFinger gives its finger, so the id alone can't tell an empty touch
    // from a real one; touchCount can.
    EXPECT_EQ(input.GetTouch(0).fingerId, 0) << "out of range reads an empty touch";
    EXPECT_EQ(input.GetTouch(-1).fingerId, 0);
}

TEST(Input, ACapturedFingerIsHiddenUntilItLeaves) {
    Input input;
    InputFrame f;
    f.touches = {{1, TouchPhase::Began, {10, 10}}, {2, TouchPhase::Began, {20, 20}}};
    input.BeginFrame(f, kFrame);
    // Takes a finger id, not an index, and acts at once within the current frame. The remaining
    // touches close up, so finger 2 moves from index 1 to index 0.
    input.Capture(1);
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).fingerId, 2);
    f.touches = {{1, TouchPhase::Ended, {10, 10}}, {2, TouchPhase::Moved, {25, 20}}};
    input.BeginFrame(f, kFrame);
    EXPECT_EQ(input.touchCount(), 1) << "still hidden in the frame it lifts";
    f.touches = {{1, TouchPhase::Began, {50, 50}}};
    // A frame with no fingers comes between the lift and the new press, the easy case for ending a
    // capture.
    input.BeginFrame({}, kFrame);
    input.BeginFrame(f, kFrame);
    EXPECT_EQ(input.touchCount(), 1) << "a new finger with the same id is seen again";
    // A tap on a button and, the very next frame, a touch elsewhere that the screen numbers the same.
    input.Capture(1);
    f.touches = {{1, TouchPhase::Ended, {50, 50}}};
    input.BeginFrame(f, kFrame);
    EXPECT_EQ(input.touchCount(), 0);
    // Here Began follows Ended with no empty frame between. Id 1 is present in both frames, so
    // waiting for it to be absent would keep the new touch hidden.
    f.touches = {{1, TouchPhase::Began, {300, 80}}};
    input.BeginFrame(f, kFrame);
    ASSERT_EQ(input.touchCount(), 1) << "a new touch under a number just freed is not the old one";
    EXPECT_EQ(input.GetTouch(0).position.x, 300);
}

TEST(Input, GetKeyDownOnlyInTheFrameTheKeyWentDown) {
    Input input;
    input.BeginFrame(Keys({Key::Space}, {Key::Space}), kFrame);
    EXPECT_TRUE(input.GetKeyDown(Key::Space));
    EXPECT_TRUE(input.GetKey(Key::Space));
    EXPECT_FALSE(input.GetKeyDown(Key::Escape));
    input.BeginFrame(Keys({}, {Key::Space}), kFrame);
    EXPECT_FALSE(input.GetKeyDown(Key::Space));
    EXPECT_TRUE(input.GetKey(Key::Space));
    // Escape is in the down list but not in the held one, which is how a press shorter than a
    // frame arrives. Space is in neither, so it reads as released.
    input.BeginFrame(Keys({Key::Escape}, {}), kFrame);
    EXPECT_TRUE(input.GetKeyDown(Key::Escape)) << "a press and release within one frame still counts";
    EXPECT_FALSE(input.GetKey(Key::Space));
}

TEST(Input, TheHorizontalAxisEasesTowardsItsRawValue) {
    struct Row {
        std::vector<Key> held;
        // Counted on top of the rows before: the second row's 9 frames make 10 with the first, and
        // 10 * 0.05 = 0.5.
        int frames;
        float axis;
        const char* what;
    };
    // The long rows check the limits. 30 more frames from 0.5 would reach 2 but stop at 1, and 30
    // released frames from 0.5 stop at 0 without going negative. Reversing from -1 gives 0.05,
    // where plain easing would give -0.95.
    const Row steps[] = {
        {{Key::Right}, 1, 0.05f, "3 units a second"},
        {{Key::Right}, 9, 0.5f, "still easing in"},
        {{Key::Right}, 30, 1, "and held at 1"},
        {{}, 10, 0.5f, "released: back towards 0"},
        {{}, 30, 0, "and resting at 0"},
        {{Key::A}, 20, -1, "A steers left"},
        {{Key::D}, 1, 0.05f, "reversing snaps through 0"},
        {{Key::Left, Key::Right}, 1, 0, "both ways at once read 0"},
    };
    Input input;
    for (const Row& row : steps) {
        for (int i = 0; i < row.frames; ++i) input.BeginFrame(Keys({}, row.held), kFrame);
        // Checked after the row's last frame, with a tolerance because repeated steps of 0.05
        // gather float rounding.
        EXPECT_NEAR(input.GetAxis("Horizontal"), row.axis, 1e-4f) << row.what;
    }
    // The axis was at 0, so one frame sets the two readings apart: the raw value is already 1
    // while the eased one has barely started.
    input.BeginFrame(Keys({}, {Key::Right}), kFrame);
    EXPECT_EQ(input.GetAxisRaw("Horizontal"), 1);
    EXPECT_EQ(input.GetAxis("Vertical"), 0) << "unknown axes read 0";
    EXPECT_EQ(input.GetAxisRaw("Vertical"), 0);
}

TEST(Input, TheMouseIsAPointer) {
    Input input;
    InputFrame f;
    // No touches or keys are set, so button 0 can read as held from the pointer alone.
    f.pointer = {true, {300, 400}, true};
    input.BeginFrame(f, kFrame);
    EXPECT_TRUE(input.GetMouseButton(0));
    EXPECT_FALSE(input.GetMouseButton(1));
    EXPECT_EQ(input.pointer().position, (Vec2{300, 400}));
}

}  // namespace
