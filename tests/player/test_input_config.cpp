// The "Input config" window on an ImGui context without a renderer, over an
// SDL driver that is never powered on. What a frame showed is ImGui's log of
// the window's text; keys and modifiers are written into SDL's own state
// (its dummy video driver never changes them), gamepads are SDL's virtual
// joysticks, and clicks go through ImGui's IO record.
#include <SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "input_config.h"
#include "player.h"
#include "quiet_driver.h"
#include "test_imgui_context.h"

namespace {

constexpr int JOYSTICK = 1, KEYBOARD = 2;

// A gamepad table of eight pads and the joysticks a test opens; every
// access to the table is checked to happen under its lock, and the pad
// count can be lowered to none.
class PadDriver : public QuietDriver {
public:
    void lockGamepad() override { locked = true; }
    void unlockGamepad() override { locked = false; }
    int gamepadCount() const override {
        EXPECT_TRUE(locked) << "the pad count is read under the gamepad lock";
        return pads;
    }
    DriverButton* gamepad(int player) override {
        EXPECT_TRUE(locked) << "the table is read under the gamepad lock";
        return player >= 0 && player < pads ? table[player] : nullptr;
    }
    int joystickCount() const override { return (int)joysticks.size(); }
    SDL_Joystick* joystick(int index) override {
        return index >= 0 && index < (int)joysticks.size() ? joysticks[index] : nullptr;
    }

    static constexpr int PADS = 8;
    DriverButton table[PADS][6] = {};
    int pads = PADS;
    bool locked = false;
    std::vector<SDL_Joystick*> joysticks;
};

class InputConfig : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    }
    static void TearDownTestSuite() { SDL_Quit(); }

    void SetUp() override {
        open_test_imgui(640, 480);
        s.settings.displayWidth = 640;
        s.showInputConfig = true;
        release();
    }
    void TearDown() override {
        release();
        for (SDL_Joystick* stick : driver.joysticks) SDL_JoystickClose(stick);
        if (virtualStick >= 0) SDL_JoystickDetachVirtual(virtualStick);
        ImGui::DestroyContext();
    }

    static void hold(SDL_Scancode key, bool down = true) {
        const_cast<Uint8*>(SDL_GetKeyboardState(nullptr))[key] = down;
    }
    static void release() {
        int count = 0;
        Uint8* keys = const_cast<Uint8*>(SDL_GetKeyboardState(&count));  // count is known after the call
        memset(keys, 0, (size_t)count);
        SDL_SetModState(KMOD_NONE);
    }

    // A pad named "Test Pad" with four buttons and a hat, the driver's
    // joystick 0.
    SDL_Joystick* attachStick() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.nbuttons = 4;
        desc.nhats = 1;
        desc.name = "Test Pad";
        virtualStick = SDL_JoystickAttachVirtualEx(&desc);
        EXPECT_GE(virtualStick, 0) << SDL_GetError();
        SDL_Joystick* stick = SDL_JoystickOpen(virtualStick);
        EXPECT_NE(stick, nullptr) << SDL_GetError();
        driver.joysticks.push_back(stick);
        return stick;
    }

    // One frame; answers the text the window showed, a line per row. The
    // window's end finishes the log, which hands it over as the clipboard.
    std::string draw(bool escapePressed = false) {
        ImGuiIO& io = ImGui::GetIO();
        io.KeysDown[SDL_SCANCODE_ESCAPE] = escapePressed;
        std::string shown;
        io.ClipboardUserData = &shown;
        io.SetClipboardTextFn = [](void* user, const char* text) { static_cast<std::string*>(user)->assign(text); };
        ImGui::NewFrame();
        ImGui::LogToClipboard();
        player::msg::inputConfig(&driver, &s);
        if (ImGui::GetCurrentContext()->LogEnabled) {  // no window ended the log
            ImGui::LogFinish();
            shown.clear();
        }
        ImGui::EndFrame();
        io.KeysDown[SDL_SCANCODE_ESCAPE] = false;
        EXPECT_FALSE(driver.locked) << "the gamepad lock is given back";
        return shown;
    }

    // The centres of the items the mouse can hover in a column at x, from
    // the window's top down, found by moving the mouse a pixel a frame.
    std::vector<ImVec2> items(float x) {
        ImGuiWindow* window = ImGui::FindWindowByName("Input config");
        std::vector<ImVec2> centres;
        ImGuiID last = 0;
        float top = 0;
        for (float y = window->Pos.y; y <= window->Pos.y + window->Size.y + 1; ++y) {
            ImGui::GetIO().MousePos = ImVec2(x, y);
            draw();
            ImGuiID hovered = ImGui::GetCurrentContext()->HoveredId;
            if (hovered != last && last != 0) centres.push_back(ImVec2(x, (top + y - 1) * 0.5f));
            if (hovered != last) top = y;
            last = hovered;
        }
        return centres;
    }
    // A press and a release at a point, a frame each; answers the text of
    // the frame of the release, in which a button acts.
    std::string click(ImVec2 at) {
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = at;
        io.MouseDown[0] = true;
        draw();
        io.MouseDown[0] = false;
        return draw();
    }

    void wait(int pad, int button) {
        s.waitingPad = pad;
        s.waitingButton = button;
    }

    PadDriver driver;
    PlayerStates s;
    int virtualStick = -1;
};

// The window's text with pad 0 open showing the six given names, the
// other seven pads closed.
std::string window_text(const char* line, const std::vector<std::string>& names) {
    const char* const labels[] = {" Left", "Right", "   Up", " Down", "    A", "    B"};
    std::string text = std::string("Input config\n") + line + "\n### Player1\t      ###\n";
    for (int b = 0; b < 6; ++b) {
        if (b == 4) text += "--------------------------------\n";
        text += labels[b] + std::string(" [ ") + names[b] + " ]\n";
    }
    for (int p = 2; p <= 8; ++p) text += "### Player" + std::to_string(p) + "\t      ###\n";
    return text + "[ Close ]\n";
}

// The line of the row of pad 0 with the given label ("Right"), or "".
std::string row(const std::string& shown, const char* label) {
    std::size_t at = shown.find(std::string("\n") + label + " [");
    if (at == std::string::npos) return "";
    return shown.substr(at + 1, shown.find('\n', at + 1) - at - 1);
}

// The second line: the hint for the state of the capture.
std::string hint(const std::string& shown) {
    std::size_t at = shown.find('\n') + 1;
    return shown.substr(at, shown.find('\n', at) - at);
}

TEST_F(InputConfig, ShowsEveryBindingByItsName) {
    attachStick();
    const DriverButton bindings[] = {{KEYBOARD, 0, SDL_SCANCODE_L}, {KEYBOARD, 0, -KMOD_LCTRL}, {JOYSTICK, 0, 3},
                                     {JOYSTICK, 1, 3},              {JOYSTICK, 0, -4},          {0, 0, 0}};
    std::copy(std::begin(bindings), std::end(bindings), driver.table[0]);
    draw();
    // Joystick 1 is not open, so its binding names the index.
    EXPECT_EQ(draw(), window_text("Click to change",
                                  {"L", "LCtrl", "[3]/Test Pad", "[3]/Joystick1", "Down/Test Pad", "None"}));
    EXPECT_EQ(s.modalCount, 2) << "each frame with the window counts one modal window";
}

TEST_F(InputConfig, WithoutPadsOnlyTheTextAndCloseShow) {
    driver.pads = 0;
    draw();
    EXPECT_EQ(draw(), "Input config\nClick to change\n[ Close ]\n");
}

TEST_F(InputConfig, TheWidthIsTheSmallerOfTheScaledWidthAndTheDisplayLessAMargin) {
    struct Case {
        float scale;
        int displayWidth;
        float width;
    };
    const Case cases[] = {{1.0f, 640, 320}, {1.0f, 300, 280}, {2.0f, 1000, 640}, {0.5f, 640, 160}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.scale) + " " + std::to_string(c.displayWidth));
        s.windowScale = c.scale;
        s.settings.displayWidth = c.displayWidth;
        for (int frame = 0; frame < 3; ++frame) draw();
        ImGuiWindow* window = ImGui::FindWindowByName("Input config");
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->Size.x, c.width);
        // Centred on ImGui's display, which is 640 by 480.
        EXPECT_EQ(window->Pos.x, std::floor(320.0f - window->Size.x * 0.5f));
        EXPECT_EQ(window->Pos.y, std::floor(240.0f - window->Size.y * 0.5f));
    }
}

struct CaptureCase {
    const char* what;
    void (*press)(SDL_Joystick* stick);
    DriverButton binding;
    const char* name;
};

TEST_F(InputConfig, TheWaitingButtonTakesWhatIsHeldAndTheWaitEnds) {
    SDL_Joystick* stick = attachStick();
    const CaptureCase cases[] = {
        {"left Shift", [](SDL_Joystick*) { SDL_SetModState(KMOD_LSHIFT); }, {KEYBOARD, 0, -1}, "LShift"},
        {"right Shift", [](SDL_Joystick*) { SDL_SetModState(KMOD_RSHIFT); }, {KEYBOARD, 0, -2}, "RShift"},
        {"a key", [](SDL_Joystick*) { hold(SDL_SCANCODE_L); }, {KEYBOARD, 0, SDL_SCANCODE_L}, "L"},
        {"Backspace clears", [](SDL_Joystick*) { hold(SDL_SCANCODE_BACKSPACE); }, {0, 0, 0}, "None"},
        {"a joystick button", [](SDL_Joystick* j) { SDL_JoystickSetVirtualButton(j, 2, 1); }, {JOYSTICK, 0, 2},
         "[2]/Test Pad"},
        {"the hat", [](SDL_Joystick* j) { SDL_JoystickSetVirtualHat(j, 0, SDL_HAT_LEFT); }, {JOYSTICK, 0, -1},
         "Left/Test Pad"},
    };
    for (const CaptureCase& c : cases) {
        SCOPED_TRACE(c.what);
        driver.table[0][1] = DriverButton{KEYBOARD, 0, SDL_SCANCODE_D};
        wait(0, 1);
        std::string shown = draw();
        EXPECT_EQ(row(shown, "Right"), "Right [ Waiting for input... ]");
        EXPECT_EQ(hint(shown), "Click again to cancel, Backspace to clear");
        EXPECT_EQ(s.waitingPad, 0) << "with nothing held the wait goes on";
        c.press(stick);
        SDL_JoystickUpdate();
        draw();
        EXPECT_EQ(s.waitingPad, -1);
        EXPECT_EQ(s.waitingButton, -1);
        const DriverButton& bound = driver.table[0][1];
        EXPECT_EQ(bound.kind, c.binding.kind);
        EXPECT_EQ(bound.joystick, c.binding.joystick);
        EXPECT_EQ(bound.code, c.binding.code);
        release();
        SDL_JoystickSetVirtualButton(stick, 2, 0);
        SDL_JoystickSetVirtualHat(stick, 0, SDL_HAT_CENTERED);
        SDL_JoystickUpdate();
        shown = draw();
        EXPECT_EQ(row(shown, "Right"), std::string("Right [ ") + c.name + " ]");
        EXPECT_EQ(hint(shown), "Click to change");
        EXPECT_EQ(driver.table[0][0].kind, 0) << "the other rows keep theirs";
    }
}

// A click on a row moves the wait there, a click on the waiting row ends
// it; what is held when the click starts a wait binds in the next frame.
TEST_F(InputConfig, ClicksMoveAndEndTheWaitAndCloseCloses) {
    draw();
    ImGuiWindow* window = ImGui::FindWindowByName("Input config");
    // At the right the headers and the six buttons of pad 0; at the left
    // the headers and "Close".
    std::vector<ImVec2> right = items(window->Pos.x + window->Size.x - 12);
    ASSERT_EQ(right.size(), 14u);
    std::vector<ImVec2> left = items(window->Pos.x + 12);
    ASSERT_EQ(left.size(), 9u);
    const ImVec2 rightRow = right[2], upRow = right[3], downRow = right[4], close = left[8];

    std::string shown = click(rightRow);
    EXPECT_EQ(row(shown, "Right"), "Right [ None ]") << "the frame of the click still shows the binding";
    EXPECT_EQ(s.waitingPad, 0);
    EXPECT_EQ(s.waitingButton, 1);
    EXPECT_EQ(row(draw(), "Right"), "Right [ Waiting for input... ]");
    shown = click(upRow);
    EXPECT_EQ(s.waitingButton, 2);
    shown = draw();
    EXPECT_EQ(row(shown, "Right"), "Right [ None ]");
    EXPECT_EQ(row(shown, "   Up"), "   Up [ Waiting for input... ]");
    click(upRow);
    EXPECT_EQ(s.waitingPad, -1);
    EXPECT_EQ(s.waitingButton, -1);
    EXPECT_EQ(hint(draw()), "Click to change");

    SDL_SetModState(KMOD_RSHIFT);
    click(downRow);
    EXPECT_EQ(driver.table[0][3].kind, 0) << "the wait starts after the row was drawn";
    EXPECT_EQ(s.waitingButton, 3);
    draw();
    EXPECT_EQ(driver.table[0][3].code, -2);
    EXPECT_EQ(s.waitingPad, -1);
    release();

    EXPECT_NE(click(close), "");
    EXPECT_FALSE(s.showInputConfig);
    EXPECT_EQ(draw(), "");
}

// Escape closes the window and is no binding; the wait outlives the
// window and takes the next control held once the window shows again.
TEST_F(InputConfig, EscapeWhileWaitingClosesTheWindowAndTheWaitResumesOnReopening) {
    driver.table[0][1] = DriverButton{KEYBOARD, 0, SDL_SCANCODE_D};
    wait(0, 1);
    draw();
    hold(SDL_SCANCODE_ESCAPE);
    EXPECT_NE(draw(true), "");
    EXPECT_FALSE(s.showInputConfig);
    EXPECT_EQ(driver.table[0][1].code, SDL_SCANCODE_D);
    EXPECT_EQ(s.waitingPad, 0);
    EXPECT_EQ(s.waitingButton, 1);
    EXPECT_EQ(draw(), "") << "the window has gone";
    release();
    s.showInputConfig = true;
    std::string shown = draw();
    EXPECT_EQ(row(shown, "Right"), "Right [ Waiting for input... ]");
    EXPECT_EQ(hint(shown), "Click again to cancel, Backspace to clear");
    hold(SDL_SCANCODE_L);
    draw();
    EXPECT_EQ(driver.table[0][1].code, SDL_SCANCODE_L);
}

}  // namespace
