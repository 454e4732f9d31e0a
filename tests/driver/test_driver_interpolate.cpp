// Blending a command of the previous script frame toward the current one,
// and finding a command's match in the previous frame.
#include <gtest/gtest.h>

#include <cmath>

#include "driver_commands.h"

namespace {

const DriverRendererInterpolators LINEAR = DRIVER_INTERPOLATOR_LINEAR;

// The right edge is always x1 + 10, so a blend that moved only one edge would change the width.
// With hasColor false the command carries no colour of its own and draws in the current one.
CmdPrimitive rect(float x1, Color4B color, bool hasColor = true) {
    CmdPrimitive command = cmd_make(1, CMD_RECT);
    command.payload.rect = CmdRect{{}, x1, 0, x1 + 10, 10, false, CmdColor{color, hasColor}};
    return command;
}

// One value fills all four source fields, one the position and one the size. NAN stands for a
// value the script left out.
CmdPrimitive sprite(float sx, float dx, float dw) {
    CmdPrimitive command = cmd_make(2, CMD_SPR);
    CmdSprite& s = command.payload.spr;
    s.renderable = 5;
    s.frameWidth = s.frameHeight = 8;
    s.sx = sx, s.sy = s.sw = s.sh = sx;
    s.dx = dx, s.dy = dx, s.dw = dw, s.dh = dw;
    return command;
}

}  // namespace

TEST(Interpolation, BlendsPositionsAndColours) {
    // Channels are cut down to whole numbers, not rounded: at 0.25, red is 200 - 25 = 175 and
    // green is 63.75, stored as 63. At 0.999 white is 254.7, stored as 254. At 1.0 the current
    // values come out exactly, and mode NONE returns the previous ones whatever t is.
    struct Case {
        DriverRendererInterpolators mode;
        float from, to;
        Color4B fromColor, toColor;
        double t;
        float x1;
        Color4B color;
    } cases[] = {
        {LINEAR, 10, 20, {200, 0, 0, 255}, {100, 255, 0, 255}, 0.25, 12.5f, {175, 63, 0, 255}},
        {LINEAR, 10, 20, {200, 0, 0, 255}, {100, 255, 0, 255}, 1.0, 20, {100, 255, 0, 255}},
        {LINEAR, 10, 20, {200, 0, 0, 0}, {100, 255, 0, 255}, 0.5, 15, {150, 127, 0, 127}},
        {LINEAR, 0, 1, {0, 0, 0, 0}, {255, 255, 255, 255}, 0.999, 0.999f, {254, 254, 254, 254}},
        {DRIVER_INTERPOLATOR_NONE, 10, 20, {200, 0, 0, 255}, {100, 255, 0, 255}, 0.5, 10, {200, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        // The call is made on the previous frame's command and takes the current one as its
        // argument; swapping them would run the motion backwards.
        CmdPrimitive blended = rect(c.from, c.fromColor).interpolate(c.mode, rect(c.to, c.toColor), c.t);
        CmdRect r = blended.payload.rect;
        EXPECT_FLOAT_EQ(r.x1, c.x1) << c.t;
        EXPECT_FLOAT_EQ(r.x2, c.x1 + 10) << c.t;
        Color4B got = r.color.color;
        EXPECT_EQ((std::vector<int>{got.r, got.g, got.b, got.a}),
                  (std::vector<int>{c.color.r, c.color.g, c.color.b, c.color.a}))
            << c.t;
    }
    // The previous colour must survive here, as the unused colour field of the current command
    // holds no colour to aim for.
    CmdPrimitive noColor = rect(10, {200, 0, 0, 255}).interpolate(LINEAR, rect(20, {}, false), 0.5);
    EXPECT_EQ(noColor.payload.rect.color.color.r, 200) << "a command in the current colour is nothing to blend toward";
}

TEST(Interpolation, ValuesLeftOutStayAsThePreviousFrameHasThem) {
    // A NAN on either side keeps the previous value: here the previous dw is NAN and stays so, and
    // in the second blend 8 toward NAN stays 8. Plain arithmetic would turn that 8 into NAN.
    CmdPrimitive blended = sprite(NAN, 10, NAN).interpolate(LINEAR, sprite(4, 20, 16), 0.5);
    CmdSprite s = blended.payload.spr;
    EXPECT_TRUE(std::isnan(s.sx) && std::isnan(s.sh)) << "the whole texture, as before";
    EXPECT_TRUE(std::isnan(s.dw));
    EXPECT_EQ(s.dx, 15) << "the position still moves";
    blended = sprite(2, 10, 8).interpolate(LINEAR, sprite(4, 20, NAN), 0.5);
    EXPECT_EQ(blended.payload.spr.sx, 3);
    EXPECT_EQ(blended.payload.spr.dw, 8);
    EXPECT_EQ(blended.payload.spr.frameWidth, 8) << "frame sizes are not blended";
}

TEST(Interpolation, TheClipMovesOnlyWhenItSaysSo) {
    for (bool interpolateClip : {true, false}) {
        CmdPrimitive a = rect(0, {}), b = rect(0, {});
        // The flag of the previous command decides, as the current one has it set in both rounds.
        // Halfway, the width goes from 10 toward 30 and gives 20, and the height from 10 toward 40
        // gives 25.
        a.payload.rect.decorator = CmdClippableDecorator{true, 0, 0, 10, 10, interpolateClip};
        b.payload.rect.decorator = CmdClippableDecorator{true, 10, 20, 30, 40, true};
        CmdClippableDecorator d = a.interpolate(LINEAR, b, 0.5).payload.rect.decorator;
        std::vector<float> expected =
            interpolateClip ? std::vector<float>{5, 10, 20, 25} : std::vector<float>{0, 0, 10, 10};
        EXPECT_EQ((std::vector<float>{d.x, d.y, d.w, d.h}), expected);
    }
}

// What is not blended is the previous frame's: its label, its kind.
TEST(Interpolation, KeepsThePreviousLabelAndNeverMixesKinds) {
    CmdPrimitive before = cmd_make(3, CMD_TEXT), now = cmd_make(3, CMD_TEXT);
    before.payload.text = CmdText{{}, 0, 0, "old", {}};
    now.payload.text = CmdText{{}, 10, 4, "new", {}};
    // A label cannot be mixed, so the old one is kept, while x and y still move halfway, to 5 and
    // 2.
    CmdPrimitive text = before.interpolate(LINEAR, now, 0.5);
    EXPECT_STREQ(text.payload.text.label, "old");
    EXPECT_EQ(text.payload.text.x, 5);
    EXPECT_EQ(text.payload.text.y, 2);

    CmdPrimitive circle = cmd_make(4, CMD_CIRC), line = cmd_make(4, CMD_LINE);
    circle.payload.circ = CmdCirc{{}, 10, 10, 5, true, {}};
    line.payload.line = CmdLine{{}, 1, 2, 3, 4, 1, {}};
    // The payloads of two kinds share no fields to blend, so the current command is returned
    // untouched; x2 is the 3 recorded for the line.
    CmdPrimitive drawn = circle.interpolate(LINEAR, line, 0.5);
    EXPECT_EQ(drawn.kind, CMD_LINE) << "the same call site drew another kind: drawn as recorded now";
    EXPECT_EQ(drawn.payload.line.x2, 3);
}

TEST(Interpolation, ExtensionsBlendThroughTheirHook) {
    CmdPrimitive a = cmd_make(5, CMD_EXT), b = cmd_make(5, CMD_EXT);
    // The hook travels inside the command, so blending needs no knowledge of what the extension
    // stores.
    a.payload.ext.interpolate = b.payload.ext.interpolate = cmd_extension_default_interpolate;
    // With a third argument cmd_ext_float writes a slot, without one it reads it.
    cmd_ext_float(a.payload.ext, CMD_EXT_POINTS, 10);
    cmd_ext_float(b.payload.ext, CMD_EXT_POINTS, 20);
    cmd_ext_float(b.payload.ext, CMD_EXT_CLIP, 8);
    // Set on the previous command only, and that is enough for the colour to blend from 0 to 100.
    // No clip flag is set, so the 8 in the clip slot is ignored. Both results rely on cmd_make
    // leaving the data zeroed.
    a.payload.ext.data[CMD_EXT_HAS_COLOR] = 1;
    b.payload.ext.data[CMD_EXT_COLOR] = 200;
    CmdExtension blended = a.interpolate(LINEAR, b, 0.5).payload.ext;
    EXPECT_EQ(cmd_ext_float(blended, CMD_EXT_POINTS), 15);
    EXPECT_EQ(cmd_ext_float(blended, CMD_EXT_CLIP), 0) << "not clipped: the clip stays";
    EXPECT_EQ(blended.data[CMD_EXT_COLOR], 100);
}

TEST(Interpolation, APreviousFrameIsSortedOnceAndSearched) {
    CmdArray previous;
    for (std::int64_t identity : {9, 3, 7, 3})
        previous.commands.push_back(rect((float)identity, {}));
    // Identity 3 appears twice, with occurrence 2 stored ahead of 1, so a search that looked at
    // the identity alone, or trusted the recorded order, could return the wrong one.
    previous.commands[0].identity = 9, previous.commands[1].identity = 3;
    previous.commands[2].identity = 7, previous.commands[3].identity = 3;
    previous.commands[1].occurrence = 2, previous.commands[3].occurrence = 1;
    // Must run before match, and it reorders the array, so the indices used above no longer name
    // the same commands.
    previous.sortForMatching();
    CmdPrimitive wanted = rect(0, {});
    wanted.identity = 3, wanted.occurrence = 2;
    const CmdPrimitive* match = previous.match(wanted);
    ASSERT_NE(match, nullptr);
    EXPECT_EQ(match->payload.rect.x1, 3);
    EXPECT_EQ(match->occurrence, 2);
    wanted.occurrence = 3;
    EXPECT_EQ(previous.match(wanted), nullptr) << "a call site that drew less last frame has no match";
}
