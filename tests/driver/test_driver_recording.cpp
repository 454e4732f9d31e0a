// Recording: what each recorder bakes into its command, the array's limit,
// occurrence numbering, the deferred sprites and the batch of each kind.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "driver_records.h"
#include "driver_sdl.h"

namespace {

// Each test starts with an array open for recording, because a driver refuses commands until
// handOverArray has run once.
struct RecordingTest : ::testing::Test {
    DriverSdl driver{false, nullptr, nullptr, nullptr};

    // This first call just opens an array. It queues nothing for swapArrays: the oldest-first test
    // below gets its own frame 0 from the first swap.
    void SetUp() override { driver.handOverArray(); }
    void TearDown() override {
        driver.lockPalette();
        driver.clearPalette();
        driver.unlockPalette();
    }
    // The commands of the frame recorded so far, as the render side gets them.
    const std::vector<CmdPrimitive>& handOver() {
        // Handing over closes the array being recorded and opens the next one, and the swap makes
        // the closed one current. The returned reference points into the driver's current array,
        // so read it before the next swap.
        driver.handOverArray();
        EXPECT_TRUE(driver.swapArrays());
        return driver.currentArray().commands;
    }
};

// NaN stands for a number the script left out. Zero could not do this, since 0 is a valid
// coordinate or size.
const float NaN = std::nanf("");

}  // namespace

// The driver here is built without the fixture, so handOverArray has not run. Recording then
// reports false and leaves it to the caller to go on.
TEST(Recording, NothingIsRecordedBeforeTheFirstArray) {
    DriverSdl driver{false, nullptr, nullptr, nullptr};
    EXPECT_FALSE(driver.rect(1, 0, 0, 1, 1, false, nullptr));
    EXPECT_FALSE(driver.text(1, 0, 0, "lost", nullptr));
}

// The camera at (10, 5) and a clip given relative to it: every drawing
// command carries the clip unchanged by the camera, and moves only its
// positions.
TEST_F(RecordingTest, PayloadsCarryCameraAndClip) {
    driver.camera(1, 10, 5);
    // The three flags are absolute, interpolate and reset. With absolute false the clip is stored
    // relative to the camera: 0 - 10 = -10 and 0 - 5 = -5, with the size left at 50 x 50.
    driver.clip(2, 0, 0, 50, 50, false, true, false);
    Color4B red{255, 0, 0, 255};
    // Eleven points are three more than a poly payload keeps. Point i is (10i, i), so a kept point
    // can be told by its value.
    Vec2F points[11];
    for (int i = 0; i < 11; ++i) points[i] = Vec2F{(float)i * 10, (float)i};
    // A rotation whose three numbers are all zero is recorded as no rotation, the same as passing
    // none.
    Vec3F turn{0.5f, 0.5f, 90.0f}, still{0, 0, 0};
    Color4B colour{1, 2, 3, 4};
    CmdExtension extension{};
    // Extension data is a raw byte block, so the float is copied in with memcpy. The default
    // offset hook must then turn 30 into 30 - 10 = 20.
    float x1 = 30;
    memcpy(extension.data + CMD_EXT_POINTS, &x1, sizeof(x1));
    // Just the address of this int matters: it stands for a sprite record, and recording uses it
    // as a key without reading through it.
    int sprite = 0;

    // Each row pairs a recording call with the check of the command it makes. The rows are
    // recorded in table order, which is what lets row i be found again at index 2 + i.
    struct Case {
        const char* what;
        std::function<bool()> record;
        std::function<void(const CmdPrimitive&)> check;
    } cases[] = {
        {"rect", [&] { return driver.rect(10, 20, 20, 30, 30, true, &red); },
         [](const CmdPrimitive& c) {
             // Both corners move by the camera: 20 - 10 = 10 and 20 - 5 = 15, then 30 - 10 = 20
             // and 30 - 5 = 25.
             const CmdRect& r = c.payload.rect;
             EXPECT_EQ(c.kind, CMD_RECT);
             EXPECT_EQ((std::vector<float>{r.x1, r.y1, r.x2, r.y2}), (std::vector<float>{10, 15, 20, 25}));
             EXPECT_TRUE(r.fill);
             // The colour is optional. The payload holds a flag beside the value, so the render
             // side can tell a given colour from a missing one.
             EXPECT_TRUE(r.color.has);
             EXPECT_EQ(r.color.color.r, 255);
         }},
        {"circ moves its centre, not its radius", [&] { return driver.circ(11, 30, 30, 7, false, nullptr); },
         [](const CmdPrimitive& c) {
             EXPECT_EQ((std::vector<float>{c.payload.circ.x, c.payload.circ.y, c.payload.circ.radius}),
                       (std::vector<float>{20, 25, 7}));
             EXPECT_FALSE(c.payload.circ.color.has) << "drawn in the current colour";
         }},
        {"poly keeps eight points", [&] { return driver.poly(12, points, 11, false, nullptr); },
         [](const CmdPrimitive& c) {
             // The count is cut to eight and the surplus points are dropped without failing the
             // call. The last one kept is point 7, (70, 7), which the camera moves to (60, 2).
             EXPECT_EQ(c.payload.poly.count, 8);
             EXPECT_EQ(c.payload.poly.points[7].x, 60);
             EXPECT_EQ(c.payload.poly.points[7].y, 2);
         }},
        {"line", [&] { return driver.line(13, 10, 5, 20, 15, 3.7f, nullptr); },
         [](const CmdPrimitive& c) {
             // Both ends move with the camera, while the width is a size and keeps its fraction.
             const CmdLine& l = c.payload.line;
             EXPECT_EQ((std::vector<float>{l.x1, l.y1, l.x2, l.y2, l.width}), (std::vector<float>{0, 0, 10, 10, 3.7f}));
         }},
        {"text copies its label", [&] { return driver.text(14, 12, 7, std::string("hello"), &colour); },
         [](const CmdPrimitive& c) {
             // The std::string passed in was a temporary that died when the recording call
             // returned, so the label has to be the driver's own copy.
             EXPECT_STREQ(c.payload.text.label, "hello");
             EXPECT_EQ(c.payload.text.x, 2);
             EXPECT_EQ(c.payload.text.y, 2);
         }},
        {"spr keeps what was left out",
         [&] {
             return driver.spr(15, reinterpret_cast<DriverSprite*>(&sprite), 7, 16, 16, NaN, NaN, NaN, NaN, 40, 50,
                               NaN, NaN, &turn, true, false);
         },
         [&](const CmdPrimitive& c) {
             const CmdSprite& s = c.payload.spr;
             // The second key holds the address of the sprite record, which tells apart sprites
             // drawn from the same call site.
             EXPECT_EQ(c.second, reinterpret_cast<std::intptr_t>(&sprite));
             EXPECT_EQ(c.occurrence, 0) << "resources are keyed by their record";
             // The destination moves by the camera, 40 - 10 and 50 - 5. The numbers left out must
             // stay NaN in the payload, so that the render side can still see they are missing.
             EXPECT_EQ(s.dx, 30);
             EXPECT_EQ(s.dy, 45);
             EXPECT_TRUE(std::isnan(s.sx) && std::isnan(s.dw));
             EXPECT_TRUE(s.rotation.rotated);
             EXPECT_EQ(s.rotation.angle, 90);
             EXPECT_TRUE(s.flipX);
         }},
        {"tri moves its vertices, not their texture coordinates",
         [&] {
             return driver.tri(16, nullptr, 3, 10, 5, 0, 0, 20, 5, 1, 0, 10, 15, 0, 1, true, nullptr, true, nullptr);
         },
         [](const CmdPrimitive& c) {
             const CmdTri& t = c.payload.tri;
             // The vertices (10, 5), (20, 5) and (10, 15) become (0, 0), (10, 0) and (0, 10).
             // Texture coordinates refer to the picture, not the screen, so b.u and c.v stay 1.
             EXPECT_EQ((std::vector<float>{t.a.x, t.a.y, t.b.x, t.b.u, t.c.y, t.c.v}),
                       (std::vector<float>{0, 0, 10, 1, 10, 1}));
             EXPECT_EQ(t.renderable, 3u);
             EXPECT_FALSE(t.hasTriple);
         }},
        {"img with no rotation",
         [&] { return driver.img(17, nullptr, 4, 1, 0, 0, 8, 8, 10, 5, 16, 16, &still, false, true); },
         [](const CmdPrimitive& c) {
             const CmdTextured& t = c.payload.textured;
             EXPECT_EQ(t.batch, 1);
             // The source width and the destination size stay as given; the destination (10, 5)
             // lands on (0, 0).
             EXPECT_EQ((std::vector<float>{t.sw, t.dx, t.dy, t.dw}), (std::vector<float>{8, 0, 0, 16}));
             EXPECT_FALSE(t.rotation.rotated);
         }},
        {"menu item moves its label and frame",
         [&] { return driver.menu_item(18, 20, 10, "go", 10, 5, 30, 15, nullptr); },
         [](const CmdPrimitive& c) {
             const CmdMenuItem& m = c.payload.menu;
             // The item is known by the identity it was recorded with, here 18.
             EXPECT_EQ(m.item, 18);
             // The label at (20, 10) and the frame from (10, 5) to (30, 15) are separate
             // positions, and both have to move: 20 - 10 = 10 for the label, 15 - 5 = 10 for the
             // frame's lower edge.
             EXPECT_EQ((std::vector<float>{m.x, m.y, m.x1, m.y2}), (std::vector<float>{10, 5, 0, 10}));
             EXPECT_STREQ(m.label, "go");
         }},
        {"ext moves through its offset hook", [&] { return driver.ext(19, extension); },
         [](const CmdPrimitive& c) {
             // The batch hook takes a non-const extension, so it is called on a copy of the
             // recorded payload.
             CmdExtension ext = c.payload.ext;
             EXPECT_EQ(cmd_ext_float(ext, CMD_EXT_POINTS), 20);
             EXPECT_EQ(ext.batch(ext), 2) << "null hooks become the defaults";
             EXPECT_NE(ext.run, nullptr);
         }},
    };
    for (const Case& c : cases) EXPECT_TRUE(c.record()) << c.what;
    // The refused item must add nothing to the array, or the size checked below would be one too
    // high.
    EXPECT_FALSE(driver.menu_item(20, 0, 0, nullptr, 0, 0, 1, 1, nullptr)) << "a menu item needs its label";
    const std::vector<CmdPrimitive>& commands = handOver();
    // The camera and clip calls are commands too and take indexes 0 and 1, hence the offset of 2
    // here and in the loop.
    ASSERT_EQ(commands.size(), 2 + std::size(cases));
    EXPECT_EQ(commands[0].kind, CMD_MARKER);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        const CmdPrimitive& command = commands[2 + i];
        cases[i].check(command);
        // This range test relies on the order of the kind enumerators: a kind placed between
        // CMD_TEXT and CMD_RENDERABLE must have a payload that starts with the decorator.
        if (command.kind >= CMD_TEXT && command.kind <= CMD_RENDERABLE) {
            const auto& d = command.payload.rect.decorator;  // every drawing payload starts with it
            EXPECT_TRUE(d.clipped);
            EXPECT_EQ((std::vector<float>{d.x, d.y, d.w, d.h}), (std::vector<float>{-10, -5, 50, 50}));
            EXPECT_TRUE(d.interpolateClip);
        }
    }
}

// Camera and clip are driver state that later commands copy, so the getters are checked after each
// change. They return whether the state is on and fill in the values through the pointers.
TEST_F(RecordingTest, ClipStateFollowsItsArguments) {
    float x, y, w, h;
    bool interpolate;
    driver.camera(1, 10, 5);
    driver.clip(2, 0, 0, 50, 50, true, false, false);
    ASSERT_TRUE(driver.usingClip(&x, &y, &w, &h, &interpolate));
    EXPECT_EQ((std::vector<float>{x, y, w, h}), (std::vector<float>{0, 0, 50, 50})) << "absolute: no camera";
    EXPECT_FALSE(interpolate);
    // Reset wins over the other arguments: even with absolute and interpolate set, the clip ends
    // up off.
    driver.clip(3, 0, 0, 0, 0, true, true, true);
    EXPECT_FALSE(driver.usingClip(&x, &y, &w, &h, &interpolate)) << "reset turns the clip off";
    driver.camera(4, 0, 0);
    EXPECT_TRUE(driver.usingCamera(&x, &y)) << "a camera at the origin is still on";
    // Called without arguments, usingCamera switches the camera off. The two overloads do opposite
    // jobs, one changing the state and one reading it.
    driver.usingCamera();
    EXPECT_FALSE(driver.usingCamera(&x, &y));
}

TEST_F(RecordingTest, TheArrayTakes65535CommandsAndDropsTheRest) {
    // Each plot gets its own identity and x, so the last command kept can be recognised. ASSERT
    // ends the test at the first refusal instead of reporting thousands.
    for (size_t i = 0; i < CMD_ARRAY_LIMIT; ++i) ASSERT_TRUE(driver.plot((long)i, (float)i, 0, nullptr));
    EXPECT_FALSE(driver.plot(-1, 0, 0, nullptr)) << "the 65,536th";
    EXPECT_FALSE(driver.text(-2, 0, 0, "dropped", nullptr));
    const std::vector<CmdPrimitive>& commands = handOver();
    ASSERT_EQ(commands.size(), CMD_ARRAY_LIMIT);
    // The last x is 65534, which a float holds exactly, so comparing with == is sound.
    EXPECT_EQ(commands.back().payload.plot.x, (float)(CMD_ARRAY_LIMIT - 1)) << "earlier commands stay";
    EXPECT_TRUE(driver.plot(1, 0, 0, nullptr)) << "the next frame has room again";
}

TEST_F(RecordingTest, OccurrencesCountPerCallSiteAndFrame) {
    int sprite = 0;
    // Records one frame with call site 7 used twice, 8 once and one sprite drawn twice, then
    // returns the occurrence numbers in recorded order.
    auto frame = [&] {
        driver.rect(7, 0, 0, 1, 1, false, nullptr);
        driver.rect(8, 0, 0, 1, 1, false, nullptr);
        driver.rect(7, 0, 0, 1, 1, false, nullptr);
        for (int i = 0; i < 2; ++i)
            driver.spr(9, reinterpret_cast<DriverSprite*>(&sprite), 1, 8, 8, NaN, NaN, NaN, NaN, 0, 0, NaN, NaN,
                       nullptr, false, false);
        std::vector<int> occurrences;
        for (const CmdPrimitive& c : handOver()) occurrences.push_back(c.occurrence);
        return occurrences;
    };
    // Call site 7 gets 1 and then 2, although 8 was recorded in between. The two sprite commands
    // share a record and both stay at 0.
    EXPECT_EQ(frame(), (std::vector<int>{1, 1, 2, 0, 0}));
    EXPECT_EQ(frame(), (std::vector<int>{1, 1, 2, 0, 0})) << "numbering restarts with each array";
}

TEST_F(RecordingTest, DeferredSpritesComeLastByTheirBottomEdge) {
    int a = 0, b = 0, c = 0, d = 0;
    // The parameters are the destination y, the destination height and the source height. The
    // bottom edge is dy + dh, or dy + sh when dh is NaN.
    auto sprite = [&](int* record, float dy, float dh, float sh) {
        driver.spr(5, reinterpret_cast<DriverSprite*>(record), 1, 8, 8, 0, 0, 8, sh, 0, dy, 8, dh, nullptr, false,
                   false);
    };
    auto order = [&] {
        sprite(&a, 30, 10, 8);   // bottom 40
        driver.rect(1, 0, 0, 1, 1, false, nullptr);
        sprite(&b, 10, 10, 8);   // bottom 20
        sprite(&c, 10, NaN, 16);  // bottom 26: the source height stands in
        // NaN compares false with every number, so the sort has to treat a missing bottom edge as
        // a case of its own to keep a consistent order.
        sprite(&d, NaN, 4, 4);    // no bottom edge: first
        std::vector<std::intptr_t> keys;
        // The second key names the sprite record, and the rect has 0 there, so the list of keys
        // shows the order of the commands.
        for (const CmdPrimitive& command : handOver()) keys.push_back(command.second);
        return keys;
    };
    auto key = [](int* record) { return reinterpret_cast<std::intptr_t>(record); };
    EXPECT_EQ(order(), (std::vector<std::intptr_t>{key(&a), 0, key(&b), key(&c), key(&d)})) << "recorded order";
    driver.setRendererOrderBy("spr");
    // The rect keeps its place ahead of the sprites, although it was recorded after the first one.
    // The sprites then follow as d with no edge, b at 20, c at 26 and a at 40.
    EXPECT_EQ(order(), (std::vector<std::intptr_t>{0, key(&d), key(&b), key(&c), key(&a)}));
}

// One command of each sort is recorded once, then the same commands are asked for their batch
// under each mode. The columns of the table below follow the recording order.
TEST_F(RecordingTest, EachKindDrawsIntoItsBatch) {
    CmdExtension extension{};
    driver.cls(1, -1);
    driver.rect(2, 0, 0, 1, 1, false, nullptr);
    driver.spr(3, nullptr, 1, 8, 8, NaN, NaN, NaN, NaN, 0, 0, NaN, NaN, nullptr, false, false);
    driver.layer(4, nullptr, 1, 2, 0, 0, nullptr);
    driver.layer(5, nullptr, 1, 1, 0, 0, nullptr);
    driver.img(6, nullptr, 1, 1, NaN, NaN, NaN, NaN, 0, 0, NaN, NaN, nullptr, false, false);
    driver.img(7, nullptr, 1, 5, NaN, NaN, NaN, NaN, 0, 0, NaN, NaN, nullptr, false, false);
    driver.truecolor(8, nullptr, 1, -3, NaN, NaN, NaN, NaN, 0, 0, NaN, NaN, nullptr, false, false);
    driver.truecolor(9, nullptr, 1, 9, NaN, NaN, NaN, NaN, 0, 0, NaN, NaN, nullptr, false, false);
    driver.menu_item(10, 0, 0, "m", 0, 0, 1, 1, nullptr);
    driver.ext(11, extension);
    // This hook asks for batch 9, beyond the last one. The result must be held to 4 where batches
    // are in use.
    extension.batch = [](CmdExtension&) { return 9; };
    driver.ext(12, extension);
    // The commands are copied because cmd_batch takes them by non-const reference, while handOver
    // returns a const list.
    std::vector<CmdPrimitive> commands = handOver();
    struct Mode {
        const char* name;
        // In the "all" row the layers given 2 and 1 land in 1 and 0, the images given 1 and 5 in 1
        // and 3, and the true colour pictures given -3 and 9 in 0 and 4.
        std::vector<int> batches;
    } modes[] = {
        {"nil", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"spr", {0, 4, 0, 0, 0, 0, 0, 0, 0, 4, 2, 4}},
        {"all", {0, 4, 2, 1, 0, 1, 3, 0, 4, 4, 2, 4}},
    };
    for (const Mode& mode : modes) {
        // Passing through "nil" first makes each row independent of the mode tested before it.
        driver.setRendererOrderBy("nil");
        driver.setRendererOrderBy(mode.name);
        std::vector<int> batches;
        for (CmdPrimitive& command : commands)
            batches.push_back(cmd_batch(command, driver.getRendererOrderBy(), DRIVER_BATCH_4));
        EXPECT_EQ(batches, mode.batches) << mode.name;
    }
}

TEST_F(RecordingTest, PalWritesTheActivePaletteAtOnce) {
    // Four colours give the valid indexes 0 to 3, so index 4 below is the first one out of range.
    Color4B* colors = driver_palette_create(4);
    driver.addPalette(colors);
    Color4B green{0, 255, 0, 255};
    EXPECT_FALSE(driver.pal(1, 2, nullptr, false)) << "no colour, nothing recorded";
    EXPECT_FALSE(driver.paletteChanged());
    // The change is made twice over: in the active palette at the time of the call, and as a
    // command in the array.
    EXPECT_TRUE(driver.pal(1, 2, &green, true));
    EXPECT_EQ(driver.activePalette()->colors[2].g, 255);
    EXPECT_TRUE(driver.paletteChanged());
    EXPECT_TRUE(driver.pal(1, 4, &green, true)) << "an index past the count is recorded";
    EXPECT_EQ(driver.activePalette()->colors[3].g, 0) << "but changes no colour";
    driver.tri(2, nullptr, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, false, nullptr, false, nullptr);
    const std::vector<CmdPrimitive>& commands = handOver();
    ASSERT_EQ(commands.size(), 3u);
    // Both recorded calls share identity 1, so the second is occurrence 2. The refused call
    // without a colour used up no number.
    EXPECT_EQ(commands[1].occurrence, 2);
    EXPECT_TRUE(commands[2].payload.tri.palette) << "drawn after a palette change";
}

// Identity decides first, then the second key, then the occurrence. Each row makes the later keys
// disagree or tie, to show that an earlier key settles the order.
TEST(Recording, CommandsOrderByIdentitySecondKeyAndOccurrence) {
    struct Case {
        // The keys are signed: in the second row -1 must come before 1, which an unsigned
        // comparison would turn round.
        std::int64_t identity[2], second[2];
        std::uint16_t occurrence[2];
        int expected;
    } cases[] = {
        {{1, 2}, {9, 0}, {9, 0}, -1},
        {{-1, 1}, {0, 0}, {0, 0}, -1},
        {{3, 3}, {5, 4}, {0, 9}, 1},
        {{3, 3}, {4, 4}, {2, 1}, 1},
        {{3, 3}, {4, 4}, {65535, 65535}, 0},
    };
    for (const Case& c : cases) {
        // The two commands differ in kind, yet the last row expects 0, so the kind takes no part
        // in the order.
        CmdPrimitive a = cmd_make(c.identity[0], CMD_RECT), b = cmd_make(c.identity[1], CMD_LINE);
        a.second = c.second[0], b.second = c.second[1];
        a.occurrence = c.occurrence[0], b.occurrence = c.occurrence[1];
        EXPECT_EQ(CmdPrimitive::compare(&a, &b), c.expected);
        // Swapping the operands must flip the sign, as a sort needs a consistent answer from both
        // sides.
        EXPECT_EQ(CmdPrimitive::compare(&b, &a), -c.expected);
    }
}

// A plain cast of NaN or of a value outside the int range is undefined in C++, so these cases need
// explicit handling. Others are cut toward zero: -3.9 gives -3, not -4.
TEST(Recording, ConversionsSaturateAndNaNIsZero) {
    struct Case {
        double value;
        int expected;
    } cases[] = {{3.9, 3},   {-3.9, -3}, {NAN, 0}, {1e30, INT32_MAX}, {-1e30, INT32_MIN}, {INFINITY, INT32_MAX},
                 {-0.5, 0}};
    for (const Case& c : cases) EXPECT_EQ(cmd_trunc(c.value), c.expected) << c.value;
}

TEST(Recording, LabelsKeepTheirAddressesWhileTheArrayGrows) {
    CmdStrings strings;
    std::vector<const char*> kept;
    // This label is far larger than its neighbours and arrives midway, so it tests that an
    // oversized block disturbs neither the labels before it nor those after.
    std::string big(100000, 'x');
    for (int i = 0; i < 5000; ++i)
        kept.push_back(i == 2500 ? strings.add(big.c_str(), big.size()) : strings.add("label", 5));
    EXPECT_STREQ(kept[0], "label");
    EXPECT_EQ(std::string(kept[2500]), big);
    EXPECT_STREQ(kept[4999], "label");
    strings.clear();
    // Reuse means that kept[0] now reads "again": a pointer from add is good for its text until
    // the next clear.
    EXPECT_EQ(strings.add("again", 5), kept[0]) << "emptying keeps the storage";
}

TEST_F(RecordingTest, HandedOverArraysComeOldestFirst) {
    // Seven arrays are queued without a swap between them. Each carries its frame number in x1, so
    // a lost or reordered array would show.
    for (int frame = 0; frame < 7; ++frame) {
        driver.rect(1, (float)frame, 0, 1, 1, false, nullptr);
        driver.handOverArray();
    }
    for (int frame = 0; frame < 7; ++frame) {
        ASSERT_TRUE(driver.swapArrays());
        ASSERT_EQ(driver.currentArray().commands.size(), 1u);
        EXPECT_EQ(driver.currentArray().commands[0].payload.rect.x1, (float)frame);
        EXPECT_NE(driver.currentArray().timestamp, 0u) << "stamped at its first command";
    }
    EXPECT_FALSE(driver.swapArrays()) << "nothing more was handed over";
    // A failed swap must leave the last frame in place, so the render side still has something to
    // draw when recording falls behind.
    EXPECT_EQ(driver.currentArray().commands[0].payload.rect.x1, 6) << "the current array stays";
}
