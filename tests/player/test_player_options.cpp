// The options window and the statistics overlay on an ImGui context without
// a renderer. The mouse goes in through the IO record; an item is found by
// moving the mouse down the window until ImGui reports it hovered, and the
// text a window showed is read back from the glyphs of its draw list.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <SDL_scancode.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "../runtime/comma_locale.h"
#include "lib_system.h"
#include "player.h"
#include "player_options.h"
#include "../plugin/quiet_driver.h"
#include "stub_gui.h"
#include "test_imgui_context.h"

namespace {

struct StatDriver : QuietDriver {
    bool stopped_ = true;
    bool stopped() const override { return stopped_; }
    double fpsInterp(double* duty) const override {
        *duty = 12.34;
        return 59.96;
    }
    double fpsDriver() const override { return 30; }
    int cmdCount() const override { return 42; }
};

struct PauseGui : StubGui {
    bool allowPause = true;
    bool allowPauseInGame(Driver*) override { return allowPause; }
};

// A value typed into a gamepad field and the setting it leaves.
struct TypedCase {
    const char* row;
    const char* typed;
    float PlayerSettings::*setting;
    float stored;
};

class PlayerOptions : public ::testing::Test {
protected:
    void SetUp() override {
        open_test_imgui(640, 480);
        display(640);
        system_set_api_sys_enabled(false);
    }
    void TearDown() override {
        comma_locale::leave();
        ImGui::DestroyContext();
        system_set_api_sys_enabled(false);
    }

    void display(int width) {
        ImGui::GetIO().DisplaySize = ImVec2((float)width, 480);
        s.settings.displayWidth = width;
    }

    // One frame of the three windows in the frame's order.
    void frame() {
        s.modalCount = 0;
        ImGui::NewFrame();
        player_draw_stat_overlay(&driver, &s);
        player_draw_options(&driver, &gui, &s);
        player_draw_about(&s);
        ImGui::EndFrame();
    }

    // The lines of text a window drew in the last frame, read back from the
    // glyph quads of its draw list. ImGui's default font gives every
    // character one advance, so a glyph's column follows from its x; blanks
    // at the end of a line draw nothing and are not seen.
    static std::vector<std::string> drawn_lines(const char* name) {
        ImGuiWindow* window = ImGui::FindWindowByName(name);
        if (!window || !window->Active) return {};
        ImFont* font = ImGui::GetIO().Fonts->Fonts[0];
        std::map<std::pair<float, float>, const ImFontGlyph*> glyphs;
        for (ImWchar c = 33; c < 127; ++c)
            if (const ImFontGlyph* glyph = font->FindGlyphNoFallback(c)) glyphs[{glyph->U0, glyph->V0}] = glyph;
        std::map<long, std::string> rows;
        const ImVector<ImDrawVert>& vertices = window->DrawList->VtxBuffer;
        float left = window->DC.CursorStartPos.x;
        for (int i = 0; i + 1 < vertices.Size; ++i) {
            auto found = glyphs.find({vertices[i].uv.x, vertices[i].uv.y});
            if (found == glyphs.end()) continue;
            const ImFontGlyph* glyph = found->second;
            if (vertices[i + 1].uv.x != glyph->U1 || vertices[i + 1].uv.y != glyph->V0) continue;
            EXPECT_EQ(glyph->AdvanceX, font->FindGlyph('M')->AdvanceX) << "one advance for every character";
            long column = std::lround((vertices[i].pos.x - glyph->X0 - left) / glyph->AdvanceX);
            std::string& row = rows[std::lround(vertices[i].pos.y - glyph->Y0)];
            if ((long)row.size() <= column) row.resize((std::size_t)column + 1, ' ');
            row[(std::size_t)column] = (char)glyph->Codepoint;
        }
        std::vector<std::string> lines;
        for (const auto& row : rows) lines.push_back(row.second);
        return lines;
    }

    static bool drew(const char* window, const std::string& text) {
        std::vector<std::string> lines = drawn_lines(window);
        return std::find_if(lines.begin(), lines.end(), [&](const std::string& line) {
                   return line.find(text) != std::string::npos;
               }) != lines.end();
    }

    ImGuiWindow* options() { return ImGui::FindWindowByName("Options"); }

    // The id ImGui gives a widget labelled by the last of names, inside the
    // options window's id scopes named before it.
    ImGuiID id_in_options(std::initializer_list<const char*> names) {
        ImGuiID id = options()->ID;
        for (const char* name : names) id = ImHashStr(name, 0, id);
        return id;
    }

    // Moves the mouse down the options window, near its left edge (check
    // boxes and headers) or its right (the fields that fill a row), until
    // the widget is hovered; false when it never is.
    bool hover(ImGuiID id, bool right) {
        frame();
        ImGuiWindow* window = options();
        float x = right ? window->Pos.x + window->Size.x - 24 : window->Pos.x + 16;
        for (float y = window->Pos.y; y < window->Pos.y + window->Size.y; y += 2) {
            ImGui::GetIO().MousePos = ImVec2(x, y);
            frame();
            if (GImGui->HoveredId == id) return true;
        }
        return false;
    }

    // A click with Ctrl held turns a drag field into a text field.
    void click(ImGuiID id, bool field = false) {
        ASSERT_TRUE(hover(id, field)) << "the widget is on screen";
        ImGuiIO& io = ImGui::GetIO();
        io.KeyCtrl = field;
        io.MouseDown[0] = true;
        frame();
        io.MouseDown[0] = false;
        io.KeyCtrl = false;
        frame();
    }

    // Headers keep their state while the window is closed.
    void open_header(const char* header) {
        ImGuiID id = id_in_options({header});
        if (!options()->StateStorage.GetInt(id, 0)) click(id);
    }

    // Ctrl+click on each case's field, its text typed in a frame of its own.
    template <std::size_t N>
    void type_into_fields(const TypedCase (&cases)[N]);

    StatDriver driver;
    PauseGui gui;
    PlayerStates s;
};

struct WidthCase {
    int display;
    float scale;
    float width;
};

TEST_F(PlayerOptions, TheWindowIsTwentyPixelsNarrowerThanTheDisplayUpToItsScaledWidth) {
    const WidthCase cases[] = {{200, 1, 180}, {275, 1, 255}, {276, 1, 256}, {640, 1, 256}, {640, 1.5f, 384}};
    s.showOptions = true;
    for (const WidthCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.display) + " x" + std::to_string(c.scale));
        display(c.display);
        s.windowScale = c.scale;
        frame();
        frame();
        EXPECT_EQ(options()->Size.x, c.width);
        EXPECT_EQ(s.modalCount, 1) << "the options window counts as a modal window";
    }
}

template <std::size_t N>
void PlayerOptions::type_into_fields(const TypedCase (&cases)[N]) {
    s.showOptions = true;
    frame();
    open_header("Onscreen gamepad");
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(std::string(c.row) + " " + c.typed);
        click(id_in_options({"Onscreen gamepad_", c.row, ""}), true);
        ImGui::GetIO().AddInputCharactersUTF8(c.typed);
        frame();
        EXPECT_EQ(s.settings.*c.setting, c.stored);
        ImGui::GetIO().MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
        ImGui::ClearActiveID();
        frame();
    }
}

// ImGui lets a typed value past a drag field's range; the window keeps the
// setting inside it.
TEST_F(PlayerOptions, ValuesTypedIntoTheGamepadFieldsAreStoredInsideTheirRange) {
    const TypedCase cases[] = {
        {"Padding X", "50", &PlayerSettings::onscreenGamepadPaddingX, 30},
        {"Padding X", "12.5", &PlayerSettings::onscreenGamepadPaddingX, 12.5f},
        {"Padding Y", "150", &PlayerSettings::onscreenGamepadPaddingY, 100},
        {"Padding Y", "-3", &PlayerSettings::onscreenGamepadPaddingY, 0},
        {"Scale", "0.5", &PlayerSettings::onscreenGamepadScale, 1},
        {"Scale", "11", &PlayerSettings::onscreenGamepadScale, 10},
    };
    type_into_fields(cases);
}

// The fields read and show numbers with a decimal point whatever the
// user's locale.
TEST_F(PlayerOptions, TypedValuesAreReadWithADecimalPointInACommaLocale) {
    if (!comma_locale::enter()) GTEST_SKIP() << "no comma-decimal locale can be had here";
    const TypedCase cases[] = {{"Padding X", "12.5", &PlayerSettings::onscreenGamepadPaddingX, 12.5f},
                               {"Scale", "2.5", &PlayerSettings::onscreenGamepadScale, 2.5f}};
    type_into_fields(cases);
}

TEST_F(PlayerOptions, PauseOnFocusLostShowsOnlyWhenTheGuiAllowsPausing) {
    for (bool allowed : {true, false}) {
        SCOPED_TRACE(allowed);
        gui.allowPause = allowed;
        s.showOptions = true;
        frame();
        open_header("Miscellaneous");
        frame();
        EXPECT_TRUE(drew("Options", "Show stat."));
        EXPECT_EQ(drew("Options", "Pause on focus lost"), allowed);
        s.showOptions = false;
        frame();
    }
}

// Each change of the check box asks the frame to enter or leave full screen
// at its end; the security switches go straight to the system library.
TEST_F(PlayerOptions, CheckBoxesAskForFullScreenAndSetTheSecuritySwitches) {
    s.showOptions = true;
    frame();
    ImGuiID fullScreen = id_in_options({"Graphics_", "Full screen"});
    click(fullScreen);
    EXPECT_TRUE(s.settings.fullScreen);
    EXPECT_EQ(s.fullScreenPending, 1);
    s.fullScreenPending = 0;
    click(fullScreen);
    EXPECT_FALSE(s.settings.fullScreen);
    EXPECT_EQ(s.fullScreenPending, 2);

    open_header("Security");
    ImGuiID sys = id_in_options({"Security_", "Enable system invoking"});
    click(sys);
    EXPECT_TRUE(s.settings.apiSysEnabled);
    EXPECT_TRUE(system_get_api_sys_enabled());
    EXPECT_FALSE(system_get_api_get_clipboard_text_enabled()) << "the other switch stays off";
    click(sys);
    EXPECT_FALSE(s.settings.apiSysEnabled);
    EXPECT_FALSE(system_get_api_sys_enabled());
}

TEST_F(PlayerOptions, EscapeClosesTheOptionsAndTheAboutWindow) {
    for (bool PlayerStates::*shown : {&PlayerStates::showOptions, &PlayerStates::showAbout}) {
        s.*shown = true;
        frame();
        EXPECT_EQ(s.modalCount, 1);
        ImGui::GetIO().KeysDown[SDL_SCANCODE_ESCAPE] = true;
        frame();
        ImGui::GetIO().KeysDown[SDL_SCANCODE_ESCAPE] = false;
        EXPECT_FALSE(s.*shown);
        frame();
        EXPECT_EQ(s.modalCount, 0) << "nothing shows after closing";
    }
}

TEST_F(PlayerOptions, TheOverlayShowsTheDriverFiguresAndTheMouse) {
    typedef std::vector<std::string> Lines;
    s.settings.showStat = true;
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = ImVec2(12.7f, 30.2f);
    const Lines stopped = {"  Commands: N/A", "  CPU duty: N/A", "   CPU FPS: N/A", "   GPU FPS: N/A",
                           "System FPS: 60.0"};
    auto with = [](Lines lines, const char* mouse) {
        lines.push_back(mouse);
        return lines;
    };
    // ImGui fits the new window to what its first frame held, hidden, and
    // places it by that size from the third frame on.
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(drawn_lines("Stat. overlay"), with(stopped, "     Mouse: 12, 30"));
    ImGuiWindow* overlay = ImGui::FindWindowByName("Stat. overlay");
    ImGuiStyle& style = ImGui::GetStyle();
    EXPECT_EQ(overlay->Size.x, ImGui::CalcTextSize("     Mouse: 9999, 9999 ").x + 2 * style.WindowPadding.x)
        << "the first frame's placeholder sized it, its last blank too";
    EXPECT_EQ(s.overlayWidth, overlay->Size.x);
    EXPECT_EQ(overlay->Pos.x, 640 - s.overlayWidth - 40) << "right aligned by its width";
    EXPECT_EQ(overlay->Pos.y, 20);
    io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
    frame();
    EXPECT_EQ(drawn_lines("Stat. overlay"), with(stopped, "     Mouse: N/A"));
    driver.stopped_ = false;
    frame();
    EXPECT_EQ(drawn_lines("Stat. overlay"), (Lines{"  Commands: 42", "  CPU duty: 12.3%", "   CPU FPS: 60.0",
                                                   "   GPU FPS: 30.0", "System FPS: 60.0", "     Mouse: N/A"}));
    EXPECT_EQ(s.modalCount, 0) << "the overlay is not a modal window";
    s.settings.showStat = false;
    frame();
    EXPECT_EQ(drawn_lines("Stat. overlay"), Lines{}) << "hidden with the setting off";
}

}  // namespace
