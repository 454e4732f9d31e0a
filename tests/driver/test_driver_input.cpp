// Input as scripts read it: a render frame takes SDL's state, a script
// frame (sync) hands it over, and the queries answer from what was handed
// over. SDL runs on its dummy video driver; its keyboard state, which that
// driver never changes, is written directly, and gamepads are SDL's virtual
// joysticks.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "driver_sdl.h"
#include "lmp_interpreter.h"
#include "recording_layer.h"

namespace {

// Values of the first field of a DriverButton. A later test uses 3 there to show that an unknown
// kind is never pressed.
constexpr int JOYSTICK_BINDING = 1, KEYBOARD_BINDING = 2;

struct InputTest : ::testing::Test {
    // SDL is started once for all the tests here. It picks its video driver inside SDL_Init, so
    // the environment variable has to be set before that call.
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    }
    static void TearDownTestSuite() { SDL_Quit(); }

    // googletest builds a new fixture for each test, so bindings, touches and handed-over input
    // start fresh, while SDL's own state is shared by the whole suite.
    DriverSdl driver{false, nullptr, nullptr, nullptr};
    // Device index of the attached virtual joystick, or -1 while there is none. TearDown detaches
    // only what was attached.
    int virtualStick = -1;

    void SetUp() override {
        driver.fps(1000.0f, 1000.0f);  // script frames of a millisecond
        // The key array and the modifiers belong to SDL and outlive a test, so they are cleared on
        // both sides of it.
        release();
    }
    void TearDown() override {
        release();
        // The driver gives up its joystick handles first, while the device they refer to is still
        // attached.
        driver.closeJoysticks();
        if (virtualStick >= 0) SDL_JoystickDetachVirtual(virtualStick);
    }

    // SDL returns a const pointer to its own array, so a write through it is what the next
    // snapshot reads. The index is a scancode, not the key code that the queries take.
    static Uint8* keyboard() { return const_cast<Uint8*>(SDL_GetKeyboardState(nullptr)); }
    static void release() {
        int count = 0;
        Uint8* keys = const_cast<Uint8*>(SDL_GetKeyboardState(&count));  // count is known after the call
        memset(keys, 0, (size_t)count);
        // Modifiers are kept apart from the key array, so clearing the array does not lift them.
        SDL_SetModState(KMOD_NONE);
    }

    // A render frame's snapshot, then a script frame's hand-over.
    DriverInputTypes frame() {
        // A button or hat set on a virtual joystick shows in SDL's state only after this update,
        // so it comes before the snapshot.
        SDL_JoystickUpdate();
        DriverInputTypes types = DRIVER_INPUT_NONE;
        driver.update(lmp_timestamp(), 0.0, types);
        driver.sync(nullptr);
        // Filled by update with the input kinds that scripts asked for, not with what is pressed.
        return types;
    }

    // A virtual pad with four buttons and one hat, opened by the driver as
    // power on opens the attached joysticks.
    SDL_Joystick* attachStick() {
        // The arguments after the type are axes, buttons and hats. The checks below are EXPECT
        // because ASSERT needs a function returning void; callers test the returned pointer
        // instead.
        virtualStick = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 0, 4, 1);
        EXPECT_GE(virtualStick, 0) << SDL_GetError();
        driver.openJoysticks();
        EXPECT_EQ(driver.joystickCount(), 1);
        return driver.joystick(0);
    }
};

TEST_F(InputTest, KeyHeldThenReleasedIsSeenOnReleaseForOneFrame) {
    // Frames: pressed, held, released, still up.
    const bool held[] = {true, true, false, false};
    // True where the key was down in the previous script frame and is up in this one. Frame 2
    // follows a held frame 1, so it is true; frame 3 follows an up frame, so it is false again.
    const bool keyp[] = {false, false, true, false};
    for (int f = 0; f < 4; ++f) {
        keyboard()[SDL_SCANCODE_A] = held[f];
        frame();
        EXPECT_EQ(driver.key(SDLK_a), held[f]) << "frame " << f;
        // Code -1 asks whether any key at all is down, so with one key in play it must agree with
        // the query for that key.
        EXPECT_EQ(driver.key(-1), held[f]) << "any key, frame " << f;
        EXPECT_EQ(driver.keyp(SDLK_a), keyp[f]) << "frame " << f;
        EXPECT_EQ(driver.keyp(-1), keyp[f]) << "any key, frame " << f;
        EXPECT_FALSE(driver.key(SDLK_b));
    }
}

TEST_F(InputTest, KeysChangeOnlyAtTheHandOver) {
    frame();
    keyboard()[SDL_SCANCODE_A] = 1;
    DriverInputTypes types = DRIVER_INPUT_NONE;
    // Only the render half of frame() runs here, which leaves the new snapshot waiting for sync.
    driver.update(lmp_timestamp(), 0.0, types);
    EXPECT_FALSE(driver.key(SDLK_a)) << "taken by the render side, not handed over yet";
    driver.sync(nullptr);
    EXPECT_TRUE(driver.key(SDLK_a));
}

TEST_F(InputTest, KeyCodesWithoutAKeyAreUp) {
    keyboard()[SDL_SCANCODE_A] = 1;
    frame();
    keyboard()[SDL_SCANCODE_A] = 0;
    frame();
    // Proves that a release is on record, so the false answers below come from the codes and not
    // from an idle keyboard. Of the negative codes tried, -1 alone means any key; -7 must not be
    // taken for it.
    ASSERT_TRUE(driver.keyp(-1));
    for (int code : {-7, 0x7FFFFFFF, 0}) {
        EXPECT_FALSE(driver.key(code)) << code;
        EXPECT_FALSE(driver.keyp(code)) << code;
    }
}

// Each binding kind, pressed for two frames and released for two: btn
// follows the button, btnp is true only in the frame after the release.
struct BindingCase {
    const char* name;
    DriverButton binding;
    // Puts the input down or up in SDL's state only; the driver learns of it at the next frame().
    std::function<void(InputTest&, SDL_Joystick*, bool)> press;
};

TEST_F(InputTest, ButtonsFollowTheirBindingsAndReportTheRelease) {
    // A binding is kind, joystick index, value. For the keyboard a value above zero is a scancode
    // and a negative one is a negated modifier mask. For a joystick, values from 0 are button
    // indices and negative ones are hat directions, such as -1 for left and -4 for down.
    const std::vector<BindingCase> cases = {
        {"a scancode", {KEYBOARD_BINDING, 0, SDL_SCANCODE_X},
         [](InputTest&, SDL_Joystick*, bool on) { keyboard()[SDL_SCANCODE_X] = on; }},
        {"a modifier (left ctrl)", {KEYBOARD_BINDING, 0, -KMOD_LCTRL},
         [](InputTest&, SDL_Joystick*, bool on) { SDL_SetModState(on ? KMOD_LCTRL : KMOD_NONE); }},
        {"a joystick button", {JOYSTICK_BINDING, 0, 2},
         [](InputTest&, SDL_Joystick* stick, bool on) { SDL_JoystickSetVirtualButton(stick, 2, on); }},
        {"hat left", {JOYSTICK_BINDING, 0, -1},
         [](InputTest&, SDL_Joystick* stick, bool on) {
             // SDL_HAT_LEFTUP sets the left and the up bit together, so the binding for left has
             // to test its own bit; comparing the whole hat value with SDL_HAT_LEFT would miss the
             // diagonal.
             SDL_JoystickSetVirtualHat(stick, 0, on ? SDL_HAT_LEFTUP : SDL_HAT_CENTERED);
         }},
        {"hat down", {JOYSTICK_BINDING, 0, -4},
         [](InputTest&, SDL_Joystick* stick, bool on) {
             SDL_JoystickSetVirtualHat(stick, 0, on ? SDL_HAT_DOWN : SDL_HAT_CENTERED);
         }},
    };
    SDL_Joystick* stick = attachStick();
    ASSERT_NE(stick, nullptr);
    const bool held[] = {true, true, false, false};
    const bool released[] = {false, false, true, false};
    for (const BindingCase& c : cases) {
        // Player and button are different and both nonzero, so swapped or ignored indices would
        // show in the checks below.
        const int player = 3, button = 4;
        driver.gamepad(player)[button] = c.binding;
        for (int f = 0; f < 4; ++f) {
            c.press(*this, stick, held[f]);
            frame();
            EXPECT_EQ(driver.btn(player, button), held[f]) << c.name << ", frame " << f;
            // Button -1 means any button of this player; other players are not included.
            EXPECT_EQ(driver.btn(player, -1), held[f]) << c.name << ", any button, frame " << f;
            EXPECT_EQ(driver.btnp(player, button), released[f]) << c.name << ", frame " << f;
            EXPECT_EQ(driver.btnp(player, -1), released[f]) << c.name << ", any button, frame " << f;
            EXPECT_FALSE(driver.btn(player, 3)) << c.name << ": an unbound button";
            EXPECT_FALSE(driver.btn(0, button)) << c.name << ": another player";
        }
        // Leaves the slot unbound. The case also ended with its input up for two frames, so no
        // press or release carries over into the next one.
        driver.gamepad(player)[button] = DriverButton{};
    }
}

TEST_F(InputTest, BindingsThatNameNothingStayUp) {
    SDL_Joystick* stick = attachStick();
    ASSERT_NE(stick, nullptr);
    // Every input that a wrong binding could fall back to is held down, so a false answer below
    // cannot be due to nothing being pressed.
    for (int b = 0; b < 4; ++b) SDL_JoystickSetVirtualButton(stick, b, 1);
    SDL_JoystickSetVirtualHat(stick, 0, SDL_HAT_LEFTUP);
    keyboard()[SDL_SCANCODE_X] = 1;
    // Six bindings, one for each of a player's six buttons. SDL_NUM_SCANCODES is one past the last
    // index of the key array, so reading it would run off the end.
    const DriverButton bindings[] = {
        {JOYSTICK_BINDING, 1, 0},   // no second joystick
        {JOYSTICK_BINDING, -1, 0},  // no joystick before the first
        {JOYSTICK_BINDING, 0, 4},   // beyond the four buttons
        {JOYSTICK_BINDING, 0, -5},  // no such hat direction
        {KEYBOARD_BINDING, 0, SDL_NUM_SCANCODES},
        {3, 0, SDL_SCANCODE_X},  // not a kind of binding
    };
    for (int b = 0; b < 6; ++b) driver.gamepad(1)[b] = bindings[b];
    frame();
    for (int b = 0; b < 6; ++b) EXPECT_FALSE(driver.btn(1, b)) << "binding " << b;
}

TEST_F(InputTest, PlayersAndButtonsOutOfRangeAreUp) {
    bool all[6] = {true, true, true, true, true, true};
    // The on-screen pad is changed between lock and unlock, and the lock is given back before the
    // next frame.
    driver.lockGamepad();
    driver.onscreenGamepad(all, 0);
    driver.unlockGamepad();
    frame();
    // With all six buttons down, a false answer for the pairs below can only come from the range
    // check.
    ASSERT_TRUE(driver.btn(0, 0));
    // Players run from 0 to 7 and buttons from 0 to 5. As a button -1 means any, so -2 is the
    // first bad negative one; as a player -1 has no such meaning.
    const int outside[][2] = {{8, 0}, {-1, 0}, {0, 6}, {0, -2}};
    for (const auto& pb : outside) {
        EXPECT_FALSE(driver.btn(pb[0], pb[1])) << pb[0] << ", " << pb[1];
        EXPECT_FALSE(driver.btnp(pb[0], pb[1])) << pb[0] << ", " << pb[1];
    }
    // Out of range gives null instead of a row of buttons, so a caller with an unchecked player
    // number must test the pointer before indexing it.
    EXPECT_EQ(driver.gamepad(-1), nullptr);
    EXPECT_EQ(driver.gamepad(8), nullptr);
    EXPECT_EQ(driver.gamepadCount(), 8) << "with no joystick";
}

TEST_F(InputTest, OnscreenPadPressesPlayerZeroAndHidesTheTouches) {
    // The rectangle is as large as the 160 by 128 canvas, so window points and canvas points
    // coincide.
    driver.usingTouch(0, 0, 160, 128);  // the mouse, at (0, 0), is on the canvas
    frame();
    DriverTouch touch;
    driver.touch(0, &touch);
    ASSERT_EQ(touch.x, 0);
    ASSERT_EQ(touch.y, 0);
    bool pressed[6] = {false, true, false, false, false, true};
    driver.lockGamepad();
    driver.onscreenGamepad(pressed, 1);
    driver.unlockGamepad();
    frame();
    for (int b = 0; b < 6; ++b) {
        EXPECT_EQ(driver.btn(0, b), pressed[b]) << "button " << b;
        EXPECT_FALSE(driver.btn(1, b)) << "only player 0 has the on-screen pad";
    }
    EXPECT_FALSE(driver.touch(0, &touch)) << "the pad is using the touch";
    EXPECT_EQ(touch.x, -1);
    EXPECT_EQ(touch.y, -1);
    // renderTouches reads the render side, where the touch is not hidden; only the script's view
    // of it is replaced by -1.
    std::vector<DriverTouch> rendered;
    driver.renderTouches(rendered);
    ASSERT_EQ(rendered.size(), 1u);
    EXPECT_EQ(rendered[0].x, 0) << "the render side's snapshot keeps the touch";
    driver.lockGamepad();
    // Without arguments the call lifts all the pad's buttons, and the next frame reports 1 and 5
    // as released.
    driver.onscreenGamepad();
    driver.unlockGamepad();
    frame();
    EXPECT_FALSE(driver.btn(0, -1));
    EXPECT_TRUE(driver.btnp(0, -1)) << "released buttons 1 and 5";
    EXPECT_TRUE(driver.btnp(0, 5));
    EXPECT_FALSE(driver.btnp(0, 0));
    driver.touch(0, &touch);
    EXPECT_EQ(touch.x, 0) << "the touch is back";
}

TEST_F(InputTest, TouchesOffTheCanvasAndWithMappingOff) {
    // Filled with values that no answer below contains, so a field left unwritten would show.
    DriverTouch touch{5, 5, {true, true, true}};
    frame();  // the touch rectangle is empty: nothing maps onto the canvas
    EXPECT_FALSE(driver.touch(0, &touch));
    EXPECT_EQ(touch.x, -1);
    EXPECT_EQ(touch.y, -1);
    EXPECT_FALSE(touch.flags[0] || touch.flags[1] || touch.flags[2]);
    // The two misses differ: an entry that is off the canvas reads -1, while an index without an
    // entry reads 0. Both return false.
    EXPECT_FALSE(driver.touch(1, &touch)) << "a single entry";
    EXPECT_EQ(touch.x, 0) << "a missing entry reads cleared";
    EXPECT_FALSE(driver.touch(-1, &touch));
    // A null target is allowed and also answers false.
    EXPECT_FALSE(driver.touch(0, nullptr));
    driver.usingTouch(false);
    frame();
    EXPECT_FALSE(driver.touch(0, &touch)) << "the entry stays, zeroed";
    EXPECT_EQ(touch.x, 0);
    EXPECT_EQ(touch.y, 0);
}

TEST_F(InputTest, ValidPointMapsTheRectangleOntoTheCanvas) {
    struct Case {
        int x, y;
        bool inside;
        int cx, cy;
    } cases[] = {
        // The far edges themselves still map to the last pixel.
        {10, 20, true, 0, 0},     {329, 275, true, 159, 127}, {330, 276, true, 159, 127},
        {331, 20, false, -1, -1}, {10, 277, false, -1, -1},   {9, 20, false, -1, -1},
        {10, 19, false, -1, -1},  {170, 148, true, 79, 63},
    };
    for (const Case& c : cases) {
        // validPoint reads the window point from these variables and writes the canvas point back
        // into them, or -1 for both when the point is outside, so it gets copies.
        int x = c.x, y = c.y;
        EXPECT_EQ(driver.validPoint(x, y, 10, 20, 320, 256), c.inside) << c.x << ", " << c.y;
        EXPECT_EQ(x, c.cx) << c.x << ", " << c.y;
        EXPECT_EQ(y, c.cy) << c.x << ", " << c.y;
    }
    int x = 0, y = 0;
    EXPECT_FALSE(driver.validPoint(x, y, 0, 0, 0, 128)) << "an empty rectangle holds no point";
    EXPECT_EQ(x, -1);
}

TEST_F(InputTest, RequestedInputKindsReachTheRenderSideOnce) {
    // A query marks its kind of input as wanted, whatever it answers. sync passes the marks on,
    // update only copies them out, and inputRequested returns and clears them.
    driver.key(SDLK_a);
    driver.btn(0, 0);
    EXPECT_EQ(driver.inputRequested(), DRIVER_INPUT_NONE) << "not handed over yet";
    driver.sync(nullptr);
    DriverInputTypes types = DRIVER_INPUT_NONE;
    driver.update(lmp_timestamp(), 0.0, types);
    EXPECT_EQ(types, DRIVER_INPUT_KEY | DRIVER_INPUT_BUTTON) << "what the render frame passes to the layers";
    EXPECT_EQ(driver.inputRequested(), DRIVER_INPUT_KEY | DRIVER_INPUT_BUTTON);
    EXPECT_EQ(driver.inputRequested(), DRIVER_INPUT_NONE) << "read once";
    DriverTouch touch;
    driver.touch(0, &touch);
    driver.keyp(SDLK_a);
    // Drops the marks left by touch and keyp before any hand-over, so only the btnp call after it
    // is reported.
    driver.clear();
    driver.btnp(0, 0);
    driver.sync(nullptr);
    EXPECT_EQ(driver.inputRequested(), DRIVER_INPUT_BUTTON) << "clear forgets what was read before it";
}

struct ClaimingLayer : RecordingLayer {
    using RecordingLayer::RecordingLayer;
    bool claim = false;
    // Returning true claims the script frame: the driver then keeps the input it handed over
    // before, though the remaining layers are still asked.
    bool onSync(Driver*) override {
        note("sync");
        return claim;
    }
};

TEST_F(InputTest, AFrameALayerClaimsKeepsTheLastHandedOverInput) {
    std::vector<std::string> log;
    auto* first = new ClaimingLayer(&log, "first");
    auto* second = new ClaimingLayer(&log, "second");
    driver.driven(first);
    driver.driven(second);
    keyboard()[SDL_SCANCODE_A] = 1;
    frame();
    first->claim = true;
    keyboard()[SDL_SCANCODE_A] = 0;
    // SDL and the render snapshot already have the key up, but the claimed frame does not take
    // that over.
    frame();
    EXPECT_TRUE(driver.key(SDLK_a)) << "the menu owns the frame";
    EXPECT_FALSE(driver.keyp(SDLK_a));
    first->claim = false;
    frame();
    EXPECT_FALSE(driver.key(SDLK_a));
    // The release is measured against the last input handed over, not the last snapshot, so one
    // that happens during a claimed frame is reported late instead of being lost.
    EXPECT_TRUE(driver.keyp(SDLK_a));
    EXPECT_EQ(log, (std::vector<std::string>{"first sync", "second sync", "first sync", "second sync", "first sync",
                                             "second sync"}))
        << "every layer is asked, in order";
    // The layers hold a pointer to the local log, so they must leave the driver before this
    // function ends; the driver itself lives on until the fixture is destroyed.
    driver.clearDrivens();
}

TEST_F(InputTest, TheJoystickListHasTheNamesInOrder) {
    EXPECT_EQ(driver.joystickCount(), 0);
    EXPECT_EQ(driver.joystick(0), nullptr);
    ASSERT_NE(attachStick(), nullptr);
    ASSERT_EQ(driver.joystickNames().size(), 1u);
    EXPECT_EQ(driver.joystickNames()[0], SDL_JoystickName(driver.joystick(0)));
    EXPECT_EQ(driver.joystick(1), nullptr);
    EXPECT_EQ(driver.joystick(-1), nullptr);
    // Closing empties the count and the names together, even though the virtual device stays
    // attached until TearDown.
    driver.closeJoysticks();
    EXPECT_EQ(driver.joystickCount(), 0);
    EXPECT_TRUE(driver.joystickNames().empty());
}

}  // namespace
