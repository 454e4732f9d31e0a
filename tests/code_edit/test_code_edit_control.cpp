// The driver's code-edit control as a plugin sees it: opened through the
// host's open function on a headless driver, its properties and text with
// each line ending, edits raising the has-changes flag, the wheel, and
// what it draws (background and scroll bars).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "code_edit_control.h"
#include "driver_sdl.h"
#include "sdl_widget_fixture.h"
#include "vtable_slots.h"

namespace {

// Drives one code-edit control through the interface a plugin receives and checks the outcome
// either there or in the implementation behind it. Each fixture test gets a fresh headless driver
// and control; it loads text, runs a frame with update, feeds SDL events with event, and reads the
// text back through a helper that also checks the reported length. The driver has to be open
// before the control, which is opened on it and closed first. The slot test stands apart and needs
// neither.
struct Control : SdlVideo {
    DriverSdl driver{false, nullptr, nullptr, nullptr};
    DriverCodeEdit* control = nullptr;
    // The visible area for each update. The wheel limits and the stored picture both depend on
    // this size, so changing it changes those expectations too.
    Vec4F rect{0, 0, 160, 64};
    void SetUp() override {
        ASSERT_TRUE(driver.openHeadless());
        // SDL2_gfx keeps its font globally, and a null font selects its built-in 8x8 one. That
        // keeps text measurements independent of a font set earlier in the process.
        gfxPrimitivesSetFont(nullptr, 0, 0);
        control = driver_sdl_code_edit_open(&driver);
        ASSERT_NE(control, nullptr);
        impl().setClock(testClock);
    }
    void TearDown() override {
        // Closing runs in the reverse order of opening: the control, then the driver it was opened
        // on, then the base fixture.
        driver_sdl_code_edit_close(control);
        driver.closeHeadless();
        SdlVideo::TearDown();
    }
    // An unchecked downcast, valid because the open function hands out a CodeEditImpl. It gives
    // tests state that the interface lacks, such as scroll offsets and error markers.
    CodeEditImpl& impl() { return *static_cast<CodeEditImpl*>(control); }
    void update() { control->update(&driver, 0, nullptr, &rect, nullptr); }
    // Compares the reported length with strlen, so an embedded zero byte or a wrong count fails
    // here. The result is copied, which keeps it independent of later calls on the control.
    std::string text() {
        size_t length = 0;
        const char* t = control->text(&length);
        EXPECT_EQ(std::strlen(t), length);
        return std::string(t, length);
    }
    // A negative y scrolls towards the end of the text. The null last argument is where a caller
    // may pass a quit flag.
    void wheel(int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = y;
        control->event(&driver, &e, nullptr);
    }
};

// Plugins call these operations by position in the virtual table, so inserting or reordering a
// virtual method would make an already built plugin call the wrong one.
TEST(ControlInterface, OperationsKeepTheirSlots) {
    // The casts on the two text entries pick one overload each; without them the member's address
    // would be ambiguous.
    const SlotCase cases[] = {
        {"initialize", slot_of(&DriverCodeEdit::initialize), 0},
        {"addKeyword", slot_of(&DriverCodeEdit::addKeyword), 1},
        {"addIdentifier", slot_of(&DriverCodeEdit::addIdentifier), 2},
        {"get", slot_of(&DriverCodeEdit::get), 3},
        {"set", slot_of(&DriverCodeEdit::set), 4},
        {"text(in)", slot_of(static_cast<void (DriverCodeEdit::*)(const char*, size_t)>(&DriverCodeEdit::text)), 5},
        {"text(out)", slot_of(static_cast<const char* (DriverCodeEdit::*)(size_t*)>(&DriverCodeEdit::text)), 6},
        {"totalLineCount", slot_of(&DriverCodeEdit::totalLineCount), 7},
        {"columnCountAtLine", slot_of(&DriverCodeEdit::columnCountAtLine), 8},
        {"canUndo", slot_of(&DriverCodeEdit::canUndo), 9},
        {"canRedo", slot_of(&DriverCodeEdit::canRedo), 10},
        {"undo", slot_of(&DriverCodeEdit::undo), 11},
        {"redo", slot_of(&DriverCodeEdit::redo), 12},
        {"hasChanges", slot_of(&DriverCodeEdit::hasChanges), 13},
        {"setChangesSaved", slot_of(&DriverCodeEdit::setChangesSaved), 14},
        {"setError", slot_of(&DriverCodeEdit::setError), 15},
        {"clearError", slot_of(&DriverCodeEdit::clearError), 16},
        {"update", slot_of(&DriverCodeEdit::update), 17},
        {"event", slot_of(&DriverCodeEdit::event), 18},
    };
    expect_slots(cases);
}

TEST_F(Control, TextComesBackWithTheLineEndingsOfItsFileStyle) {
    EXPECT_STREQ(static_cast<const char*>(control->get("file_style")), "unix");
    control->text("a\nb", 1);  // the length is not used
    // The style affects only how lines are joined on output. "dos" comes right after "macos" and
    // still gives "\n", so an unknown name falls back to plain newlines instead of keeping the
    // previous style.
    struct Case {
        const char* style;
        const char* expected;
    } cases[] = {{"windows", "a\r\nb"}, {"macos", "a\rb"}, {"dos", "a\nb"}, {"unix", "a\nb"}};
    for (const Case& c : cases) {
        control->set("file_style", const_cast<char*>(c.style));
        EXPECT_EQ(text(), c.expected) << c.style;
    }
    control->text("ab\ncd", 2);
    EXPECT_EQ(control->totalLineCount(), 2);
    EXPECT_EQ(control->columnCountAtLine(1), 2);
    EXPECT_EQ(control->columnCountAtLine(5), 0);
}

// The property returns whatever name was stored, even when the definition did not change. Matching
// is by exact case: "Wren" leaves the C definition in place and only "wren" switches it.
TEST_F(Control, LanguageNamesSwitchOnlyToWren) {
    EXPECT_STREQ(static_cast<const char*>(control->get("lang_def")), "C");
    EXPECT_EQ(impl().getLanguageDefinition().name, "C");
    for (const char* name : {"lua", "Wren"}) {
        control->set("lang_def", const_cast<char*>(name));
        EXPECT_STREQ(static_cast<const char*>(control->get("lang_def")), name);
        EXPECT_EQ(impl().getLanguageDefinition().name, "C") << name;
    }
    control->set("lang_def", const_cast<char*>("wren"));
    EXPECT_EQ(impl().getLanguageDefinition().name, "Wren");
}

TEST_F(Control, ATypedCharacterRaisesTheFlagAndClearsTheError) {
    control->text("ab", 0);
    update();
    control->setError(5, "five");
    // A second error replaces the first, whatever its line, so the single marker left is the one
    // keyed 3.
    control->setError(3, "three");
    EXPECT_EQ(impl().getErrorMarkers().size(), 1u);
    EXPECT_EQ(impl().getErrorMarkers().count(3), 1u);
    EXPECT_FALSE(control->hasChanges());
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strcpy(e.text.text, "x");
    // The cursor is still at the start after loading, which is why the result is "xab" and not
    // "abx".
    control->event(&driver, &e, nullptr);
    update();
    EXPECT_EQ(text(), "xab");
    EXPECT_TRUE(control->hasChanges());
    EXPECT_TRUE(impl().getErrorMarkers().empty());
    EXPECT_TRUE(control->canUndo());
    // Saving lowers the flag but keeps the undo records: the undo that follows still takes "x"
    // away.
    control->setChangesSaved();
    EXPECT_FALSE(control->hasChanges());
    control->undo(1);
    EXPECT_EQ(text(), "ab");
    EXPECT_TRUE(control->canRedo());
}

TEST_F(Control, TheWheelScrollsOneStepWithinTheContent) {
    std::string lines;
    for (int i = 0; i < 20; ++i) lines += "x\n";
    control->text(lines.c_str(), 0);  // 21 lines of 9 pixels: 189, widget 56 high
    update();
    // Each wheel event moves 32 pixels whatever its size: -3 gives 32, not 96. Later, ten steps
    // would reach 320 but stop at 189 - 56 = 133, the last offset that still fills the widget.
    wheel(-3);
    EXPECT_EQ(impl().getScrollY(), 32.0f);
    wheel(5);
    EXPECT_EQ(impl().getScrollY(), 0.0f);
    for (int i = 0; i < 10; ++i) wheel(-1);
    EXPECT_EQ(impl().getScrollY(), 189.0f - 56.0f);
    bool quit = false;
    SDL_Event e{};
    e.type = SDL_QUIT;
    // Quit is reported by writing through the last argument.
    control->event(&driver, &e, &quit);
    EXPECT_TRUE(quit);
}

TEST_F(Control, CursorPropertiesStayInsideTheText) {
    control->text("ab\ncd", 0);
    int line = 7, column = -3;
    control->set("cursor_ln", &line);
    control->set("cursor_col", &column);
    EXPECT_EQ(*static_cast<int*>(control->get("cursor_ln")), 1);
    EXPECT_EQ(*static_cast<int*>(control->get("cursor_col")), 0);
    EXPECT_FALSE(*static_cast<bool*>(control->get("tobe_saved")));
}

TEST_F(Control, NullArgumentsAreIgnored) {
    control->text("ab", 0);
    // A null text is not an empty text: "ab" stays loaded even though a length of 3 is given.
    control->text(nullptr, 3);
    control->addKeyword(nullptr);
    control->addIdentifier(nullptr);
    control->setError(1, nullptr);
    control->set(nullptr, nullptr);
    control->set("bg_color", nullptr);
    EXPECT_EQ(control->get(nullptr), nullptr);
    EXPECT_EQ(control->get("nothing"), nullptr);
    EXPECT_EQ(text(), "ab");
    EXPECT_TRUE(impl().getErrorMarkers().empty());
    control->addKeyword("frob");
    control->addIdentifier("twiddle");
    EXPECT_EQ(impl().getLanguageDefinition().keywords.count("frob"), 1u);
    EXPECT_EQ(impl().getLanguageDefinition().identifiers.at("twiddle").declaration, "Built-in function");
}

TEST_F(Control, ColourPropertiesPointIntoTheControl) {
    Color4B red{200, 0, 0, 255};
    control->set("bg_color", &red);
    auto* bg = static_cast<Color4B*>(control->get("bg_color"));
    EXPECT_EQ(bg->r, 200);
    // Only the background was set, so these three still show the control's own defaults.
    EXPECT_EQ(static_cast<Color4B*>(control->get("frame_color"))->r, 62);
    EXPECT_EQ(static_cast<Color4B*>(control->get("widget_color"))->r, 104);
    EXPECT_EQ(static_cast<Color4B*>(control->get("widget_active_color"))->r, 158);
}

TEST_F(Control, DrawsItsBackgroundAndBothScrollBars) {
    std::string lines;
    // Twelve lines and the empty one after the last newline overflow the height, and about 40
    // characters a line overflow the width, so both scroll bars are needed.
    for (int i = 0; i < 12; ++i) lines += "int value" + std::to_string(i) + " = " + std::to_string(i * 37) + "; // long enough to scroll\n";
    control->text(lines.c_str(), 0);
    SDL_Renderer* renderer = driver.renderer();
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    impl().setWidgetFocused(false);
    // This first frame runs before the scroll offsets are set. The target is then cleared, so only
    // the scrolled frame reaches the picture.
    update();
    impl().setScrollY(20);
    impl().setScrollX(30);
    SDL_RenderClear(renderer);
    update();
    SdlScene scene(160, 64);
    SDL_Rect area{0, 0, 160, 64};
    // Reads from the current render target, which was set to the default one above, into a surface
    // of the same size as the widget.
    ASSERT_EQ(SDL_RenderReadPixels(renderer, &area, SDL_PIXELFORMAT_RGBA32, scene.surface->pixels, scene.surface->pitch), 0)
        << SDL_GetError();
    expectPicture("control", scene);
}

}  // namespace
