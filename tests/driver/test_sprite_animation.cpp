// Sprite animation: play ranges and their clamping, the timing steps with
// their catch-up limit, tags, and the flips that follow movement. Time is
// given to the steps directly, so every timeline is exact.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver_records.h"

namespace {

// One millisecond in the nanoseconds that advance() takes as its clock; frame intervals are in
// seconds.
constexpr unsigned long long MS = 1000000ull;

// A sprite of frames with the given intervals, ids 1, 2, ...
struct Sprite {
    // The frames carry no picture data and no tag, as the play range and the timing depend on
    // neither.
    DriverSpriteImpl sprite;
    explicit Sprite(const std::vector<float>& intervals) {
        unsigned id = 1;
        for (float interval : intervals) sprite.addFrame(nullptr, id++, interval, nullptr);
    }
    // Gives -1 when the sprite reports no current frame. The -99 would surface if current()
    // returned true without setting the index, so the two failures can be told apart.
    int current() {
        int index = -99;
        return sprite.current(&index) ? index : -1;
    }
};

// begin and end are zero-based and inclusive. The length of shown also sets how many steps are
// made: one fewer than its entries.
struct PlayCase {
    const char* what;
    int frames;
    int begin, end;
    bool loop;
    std::vector<int> shown;  // current frame at play, then after each step
    bool playingAtEnd;
};

// Frames of interval 0 advance on every step, so the order of the shown
// frames is the play range itself.
TEST(SpriteAnimation, PlayRangesAreClampedAndEndOrLoop) {
    // The bounds are clamped before playing: with 4 frames, 2 to 99 becomes 2 to 3, and 9 to 9
    // becomes 3 to 3. An end below the begin is kept, so 2 to 1 without loop goes to frame 1 at
    // the first step and stays.
    const PlayCase cases[] = {
        {"-1 to -1 is the whole sprite", 4, -1, -1, true, {0, 1, 2, 3, 0, 1}, true},
        {"an end past the last frame stops on it", 4, 2, 99, false, {2, 3, 3, 3}, false},
        {"negative bounds other than -1 become 0", 4, -5, -7, true, {0, 0, 0}, true},
        {"a begin past the end becomes the last frame", 4, 9, 9, false, {3, 3}, false},
        {"an end below the begin loops back to the begin", 4, 2, 1, true, {2, 2, 2}, true},
        {"an end below the begin without loop stops on the end", 4, 2, 1, false, {2, 1, 1}, false},
        {"no frames: nothing is current", 0, -1, -1, true, {-1, -1}, true},
    };
    for (const PlayCase& c : cases) {
        Sprite s(std::vector<float>(c.frames, 0.0f));
        // play() succeeds even for the sprite without frames, which then counts as playing though
        // nothing is current.
        EXPECT_TRUE(s.sprite.play(c.begin, c.end, c.loop, false)) << c.what;
        std::vector<int> shown{s.current()};
        for (size_t i = 1; i < c.shown.size(); ++i) {
            // Starts at 1 because shown already holds the frame from before any step.
            s.sprite.advance(false, i * MS);
            shown.push_back(s.current());
        }
        EXPECT_EQ(shown, c.shown) << c.what;
        // A range without loop stops playing once a step finds it on its end: in the case from 9
        // to 9 a single step is enough, though the frame does not change.
        EXPECT_EQ(s.sprite.playing(), c.playingAtEnd) << c.what;
    }
}

// The steps build on each other: each call to play() is judged against the range and frame that
// the calls before it left.
TEST(SpriteAnimation, PlayingTheSameRangeAgainResumesUnlessInit) {
    Sprite s({0.0f, 0.0f, 0.0f, 0.0f});
    s.sprite.play(1, 3, true, false);
    s.sprite.advance(false, MS);
    ASSERT_EQ(s.current(), 2);
    s.sprite.play(1, 3, true, false);
    EXPECT_EQ(s.current(), 2) << "the same range keeps its frame";
    s.sprite.play(1, 3, true, true);
    EXPECT_EQ(s.current(), 1) << "init restarts";
    s.sprite.play(1, 2, true, false);
    EXPECT_EQ(s.current(), 1) << "another range restarts";
    s.sprite.pause();
    EXPECT_FALSE(s.sprite.playing());
    s.sprite.advance(false, 3 * MS);
    EXPECT_EQ(s.current(), 2) << "a paused sprite still advances when drawn";
    s.sprite.reset();
    // reset() goes to frame 0 of the sprite, not to frame 1, where the range last played begins.
    EXPECT_EQ(s.current(), 0);
    EXPECT_FALSE(s.sprite.playing());
}

// atMs is a reading of the clock, not the time since the step before.
struct Step {
    unsigned long long atMs;
    int shown;
};

struct TimingCase {
    const char* what;
    std::vector<float> intervals;
    bool restart;
    std::vector<Step> steps;
};

// Each timeline plays the whole sprite in a loop from frame 0.
TEST(SpriteAnimation, StepsGatherTimeAndCatchUpAtMostOneAndAHalfSeconds) {
    // A step moves on by one frame at most, however much time is gathered: in the first case 0.25
    // s would cover two frames of 0.1 s, but frame 1 is shown and 0.15 s is kept. With restart,
    // that rest is dropped at a frame change, while time short of an interval still adds up: 0.05
    // s at 1550 and 0.31 s more at 1860 pass the 0.35 s of frame 2.
    const TimingCase cases[] = {
        {"the first step adds nothing; surplus time carries over",
         {0.1f, 0.1f, 0.1f, 0.1f},
         false,
         {{1000, 0}, {1250, 1}, {1500, 2}, {1750, 3}, {2000, 0}}},
        {"a surplus of 0.15 s per step adds up to one step less later",
         {0.1f, 0.1f, 0.35f, 0.1f},
         false,
         // 0.25 - 0.1 = 0.15, + 0.25 - 0.1 = 0.3, + 0.06 = 0.36: frame 2's
         // interval is reached with no further step of 0.25.
         {{1000, 0}, {1250, 1}, {1500, 2}, {1560, 3}}},
        {"restart drops the surplus",
         {0.1f, 0.1f, 0.35f, 0.1f},
         true,
         {{1000, 0}, {1250, 1}, {1500, 2}, {1550, 2}, {1860, 3}}},
        {"a long pause catches up by 1.5 s only",
         {1.4f, 0.2f, 1.0f},
         false,
         // 10 s later: 1.5 s counted, frame 0 ends with 0.1 s to spare, and
         // frame 1 needs 0.1 s more.
         {{1000, 0}, {11000, 1}, {11050, 1}, {11100, 2}}},
        {"an interval of 0 advances on every step", {0.0f, 0.0f, 0.0f}, false, {{5, 1}, {5, 2}, {5, 0}}},
    };
    for (const TimingCase& c : cases) {
        Sprite s(c.intervals);
        s.sprite.play(-1, -1, true, false);
        for (const Step& step : c.steps) {
            // The last case repeats the same clock reading, so no time passes between its steps;
            // an interval of 0 is met by the 0 s gathered, even on the first step.
            s.sprite.advance(c.restart, step.atMs * MS);
            EXPECT_EQ(s.current(), step.shown) << c.what << " at " << step.atMs << " ms";
        }
    }
}

// Tags are looked up both ways, from tag to frame index and from frame to tag, and the two must
// agree after a tag is repeated, replaced or cleared. Indices count from 0 while the ids given to
// addFrame start at 1.
TEST(SpriteAnimation, TagsNameOneFrameEach) {
    DriverSpriteImpl sprite;
    sprite.addFrame(nullptr, 1, 0.0f, "walk");
    sprite.addFrame(nullptr, 2, 0.0f, "walk");
    sprite.addFrame(nullptr, 3, 0.0f, "jump");
    sprite.addFrame(nullptr, 4, 0.0f, nullptr);
    EXPECT_EQ(sprite.getFrameIndex("walk"), 1) << "the later frame keeps a repeated tag";
    // Frame 0 was added as "walk" too, but lost the tag when frame 1 took it.
    EXPECT_EQ(sprite.getFrameTag(0), nullptr);
    sprite.setFrameTag(2, "leap");
    EXPECT_EQ(sprite.getFrameIndex("jump"), -1) << "the frame's old tag is gone";
    EXPECT_EQ(std::string(sprite.getFrameTag(2)), "leap");

    int index = -1;
    // The tags resolve to frames 1 and 2, so play starts on frame 1.
    sprite.play("walk", "leap", false, false);
    sprite.current(&index);
    EXPECT_EQ(index, 1);
    // A tag that names no frame is -1: the first frame as begin, the last as
    // end.
    sprite.play("none", "none", true, false);
    sprite.current(&index);
    EXPECT_EQ(index, 0);
    // Three steps go from frame 0 to 3, which shows that the unknown end tag stands for the last
    // frame; a fourth would loop back to 0.
    for (int i = 1; i <= 3; ++i) sprite.advance(false, i * MS);
    sprite.current(&index);
    EXPECT_EQ(index, 3);
    // A null tag is refused, unlike an unknown one, which falls back to -1.
    EXPECT_FALSE(sprite.play(nullptr, "walk", true, false));

    sprite.clearFrames(nullptr);
    EXPECT_EQ(sprite.frameCount(), 0);
    // Clearing the frames must clear the tag lookup too, or "walk" would still give index 1 in an
    // empty sprite.
    EXPECT_EQ(sprite.getFrameIndex("walk"), -1);
}

// moves holds positions along one axis, not distances, and flipped has one entry for each of them.
struct FlipCase {
    const char* what;
    int condition;
    std::vector<float> moves;
    std::vector<bool> flipped;  // after each move
};

TEST(SpriteAnimation, MovesFlipTheSpriteByTheirDirection) {
    // The direction comes from comparing a position with the one before. In the first case 10 and
    // 12 go right and flip, 11 goes back and unflips, the second 11 is no movement and keeps the
    // state, and 15 flips again.
    const FlipCase cases[] = {
        {"positive: flipped while moving right", 1, {10, 12, 11, 11, 15}, {true, true, false, false, true}},
        {"negative: flipped while moving left", -1, {10, 12, 11, 11}, {false, false, true, true}},
        {"zero: never changed by moves", 0, {10, -5, 20}, {false, false, false}},
        {"the first move compares with 0", 1, {-3}, {false}},
    };
    for (const FlipCase& c : cases) {
        for (bool vertical : {false, true}) {
            // A new sprite for each axis, so that the first move is again compared with position
            // 0.
            DriverSpriteImpl sprite;
            sprite.flipCondition(vertical ? 0 : c.condition, vertical ? c.condition : 0);
            std::vector<bool> flipped;
            for (float to : c.moves) {
                // The other axis goes from 0 to 7 on the first move, but its condition is 0, so it
                // must stay unflipped.
                sprite.move(vertical ? 7.0f : to, vertical ? to : 7.0f);
                flipped.push_back(vertical ? sprite.flipY() : sprite.flipX());
                EXPECT_FALSE(vertical ? sprite.flipX() : sprite.flipY()) << c.what << ": the other axis stays";
            }
            EXPECT_EQ(flipped, c.flipped) << c.what << (vertical ? " (y)" : " (x)");
        }
    }
}

}  // namespace
