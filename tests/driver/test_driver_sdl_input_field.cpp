// The text-input control's editing: typing through text-input events, the
// keys it reads on release, the clipboard, the selection setter, and the
// clamping of cursor and selection to the text. SDL runs on its dummy
// video driver, whose keyboard state the tests write.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "driver_sdl.h"
#include "driver_sdl_input_field.h"

namespace {

// SDL is started once for the whole suite, while each test gets its own driver. Keyboard state and
// clipboard belong to SDL and therefore carry over from one step or case to the next unless a step
// resets them.
struct InputFieldTest : ::testing::Test {
    static void SetUpTestSuite() {
        // SDL reads this variable when its video subsystem starts, so it has to be set before
        // SDL_Init.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    static void TearDownTestSuite() { SDL_Quit(); }

    DriverSdl driver{false, nullptr, nullptr, nullptr};
};

using Field = DriverInputField;
using Step = std::function<void(Field&, Driver&)>;

const Vec4F Rect{10, 20, 200, 8};

void update(Field& field, Driver& driver) { field.update(&driver, 1, &Rect, nullptr, nullptr); }

// SDL returns a pointer to its own key array, indexed by scancode. Writing through it changes what
// the field reads at its next update without raising a key event.
Uint8* keyboard() { return const_cast<Uint8*>(SDL_GetKeyboardState(nullptr)); }

// The lambda keeps only the pointer, so the text has to outlive the step; string literals do.
// Typing goes through event alone, with no update in between.
Step type(const char* text) {
    return [text](Field& field, Driver& driver) {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        // The event starts zeroed and the copy stops one byte short of the buffer, so the text
        // always ends in a null byte.
        std::strncpy(event.text.text, text, sizeof event.text.text - 1);
        field.event(&driver, &event);
    };
}

// Down at one update, up at the next, with the modifiers held at the
// release.
Step key(SDL_Keycode code, int mods = KMOD_NONE) {
    // The field compares one update with the next, so a key press takes two of them. Modifiers are
    // set only before the second, where the release is acted on, and reset afterwards so that they
    // don't reach the next step.
    return [code, mods](Field& field, Driver& driver) {
        SDL_Scancode sc = SDL_GetScancodeFromKey(code);
        keyboard()[sc] = 1;
        update(field, driver);
        keyboard()[sc] = 0;
        SDL_SetModState(SDL_Keymod(mods));
        update(field, driver);
        SDL_SetModState(KMOD_NONE);
    };
}

Step select(int start, int end) {
    return [start, end](Field& field, Driver&) { field.select(start, end); };
}
Step move(int position) {
    return [position](Field& field, Driver&) { field.cursor(position); };
}
Step clipboard(const char* text) {
    return [text](Field&, Driver&) { SDL_SetClipboardText(text); };
}

// Text, cursor and selection are the state expected after all steps, and a null clipboard means it
// is not checked. A selection may run backwards: shift+left twice from 6 gives start 6, the fixed
// side, and end 4, where the cursor is.
struct Edit {
    const char* what;
    int maxLength;
    const char* start;
    std::vector<Step> steps;
    const char* text;
    int cursor, selectStart, selectEnd;
    const char* clipboard = nullptr;
};

}  // namespace

TEST_F(InputFieldTest, EditingSequences) {
    // Replacing a selection deletes it first and collapses it at its lower end: "hello" with 1 to
    // 4 selected becomes "ho", then "hEo" with the cursor at 2 and the selection at 1, 1. When the
    // text fills maxLength, the cursor stops at maxLength - 1, so "abcdx" leaves it at 4 rather
    // than 5.
    const Edit edits[] = {
        {"typing stops at maxLength, the cursor on the last character", 5, "abcd", {type("xy")}, "abcdx", 4, 0, 0},
        {"a field of maxLength 0 takes nothing", 0, "", {type("a"), type("b")}, "", 0, 0, 0},
        {"a negative maxLength takes nothing either", -3, "", {type("a"), clipboard("xyz"), key(SDLK_v, KMOD_CTRL)},
         "", 0, 0, 0},
        {"UTF-8 bytes and control characters are not typed", 20, "", {type("a\xC3\xA9\t\x01" "b")}, "ab", 2, 0, 0},
        {"typing replaces the selection", 20, "hello", {select(1, 4), type("E")}, "hEo", 2, 1, 1},
        {"a cursor set past the text is clamped before typing", 20, "abc", {move(99), type("d")}, "abcd", 4, 0, 0},
        {"a negative cursor is clamped to the start", 20, "abc", {move(-4), type("z")}, "zabc", 1, 0, 0},
        {"left and right move once per release", 20, "abc", {key(SDLK_LEFT), key(SDLK_LEFT), key(SDLK_RIGHT)}, "abc",
         2, 0, 0},
        {"shift extends the selection", 20, "abcdef", {key(SDLK_LEFT, KMOD_LSHIFT), key(SDLK_LEFT, KMOD_RSHIFT)},
         "abcdef", 4, 6, 4},
        {"backspace deletes the selection", 20, "abcdef", {key(SDLK_LEFT, KMOD_LSHIFT), key(SDLK_BACKSPACE)}, "abcde",
         5, 5, 5},
        {"home, delete and end", 20, "abc", {key(SDLK_HOME), key(SDLK_DELETE), key(SDLK_END), type("!")}, "bc!", 3, 0,
         0},
        {"shift+home selects to the start", 20, "abc", {key(SDLK_HOME, KMOD_LSHIFT)}, "abc", 0, 3, 0},
        {"ctrl+a selects everything and ctrl+c copies it", 20, "copy me",
         {key(SDLK_a, KMOD_LCTRL), key(SDLK_c, KMOD_RCTRL)}, "copy me", 7, 0, 7, "copy me"},
        {"ctrl+x removes the selection but leaves the clipboard", 20, "abcdef",
         {clipboard("Z"), select(1, 3), key(SDLK_x, KMOD_LCTRL)}, "adef", 1, 1, 1, "Z"},
        {"ctrl+v after ctrl+x pastes what the clipboard held", 20, "abcdef",
         {clipboard("Z"), select(1, 3), key(SDLK_x, KMOD_LCTRL), key(SDLK_v, KMOD_LCTRL)}, "aZdef", 2, 1, 1, "Z"},
        {"a paste past maxLength is cut, the cursor on the last character", 6, "abc",
         {clipboard("0123456789"), key(SDLK_v, KMOD_LCTRL)}, "abc012", 5, 0, 0},
        {"pasted text is not filtered", 20, "", {clipboard("a\tb"), key(SDLK_v, KMOD_LCTRL)}, "a\tb", 3, 0, 0},
        {"a key held across updates acts once, on release", 20, "abc",
         {[](Field& field, Driver& driver) {
              SDL_Scancode sc = SDL_GetScancodeFromKey(SDLK_LEFT);
              keyboard()[sc] = 1;
              // Five updates with the key down must leave the cursor at 3. The first update after
              // the release moves it to 2, and the second one must not move it again.
              for (int i = 0; i < 5; i++) update(field, driver);
              EXPECT_EQ(field.cursor(), 3);
              keyboard()[sc] = 0;
              update(field, driver);
              update(field, driver);
          }},
         "abc", 2, 0, 0},
    };
    for (const Edit& edit : edits) {
        // A new field for each row keeps text, cursor and selection from leaking between rows.
        DriverInputField* field = driver_sdl_input_field_open(true, edit.maxLength);
        // A length of 0 takes the whole string and leaves the cursor at its end, which is where
        // typing starts unless a step moves it.
        field->text(edit.start, 0);
        for (const Step& step : edit.steps) step(*field, driver);
        int start = -1, end = -1;
        field->select(&start, &end);
        EXPECT_STREQ(field->text(nullptr), edit.text) << edit.what;
        EXPECT_EQ(field->cursor(), edit.cursor) << edit.what;
        EXPECT_EQ(start, edit.selectStart) << edit.what;
        EXPECT_EQ(end, edit.selectEnd) << edit.what;
        if (edit.clipboard) {
            // SDL hands out an allocated copy of the clipboard, which the caller has to release
            // with SDL_free.
            char* clip = SDL_GetClipboardText();
            EXPECT_STREQ(clip, edit.clipboard) << edit.what;
            SDL_free(clip);
        }
        driver_sdl_input_field_close(field);
    }
}

TEST_F(InputFieldTest, SelectionSetterClampsAndAnswersTheLength) {
    struct Case {
        int start, end, answer, selectStart, selectEnd;
    };
    // The text has 10 characters. A negative end means the end of the text, so -5, -1 selects 0 to
    // 10; other values are clamped, so 2, 99 becomes 2 to 10 and answers 8. A reversed pair keeps
    // its order and still answers a positive length: 7, 3 gives 4. The cursor follows the end.
    const Case cases[] = {{-5, -1, 10, 0, 10}, {7, 3, 4, 7, 3}, {2, 99, 8, 2, 10}, {40, 50, 0, 10, 10}, {4, 4, 0, 4, 4}};
    DriverInputField* field = driver_sdl_input_field_open(false, 20);
    field->text("0123456789", 0);
    for (const Case& c : cases) {
        EXPECT_EQ(field->select(c.start, c.end), c.answer) << c.start << ", " << c.end;
        int start, end;
        field->select(&start, &end);
        EXPECT_EQ(start, c.selectStart);
        EXPECT_EQ(end, c.selectEnd);
        EXPECT_EQ(field->cursor(), c.selectEnd);
    }
    // Replacing the text leaves the selection as it was, and the next
    // update clamps it to the shorter text.
    field->text("abc", 0);
    EXPECT_EQ(field->cursor(), 3);
    // The last case left the selection at 4, 4, which lies past the new length of 3 until this
    // update pulls it back.
    update(*field, driver);
    int start, end;
    field->select(&start, &end);
    EXPECT_EQ(start, 3);
    EXPECT_EQ(end, 3);
    // A given length takes that many bytes; maxLength is not applied.
    field->text("abcdefghijklmnopqrstuvwxyz0123", 25);
    EXPECT_STREQ(field->text(nullptr), "abcdefghijklmnopqrstuvwxy");
    driver_sdl_input_field_close(field);
}

TEST_F(InputFieldTest, InitializeKeepsTheText) {
    DriverInputField* field = driver_sdl_input_field_open(true, 3);
    // The setter does not apply maxLength, so all six characters stay in a field limited to 3.
    field->text("abcdef", 0);
    field->select(1, 2);
    field->initialize(false, 10);
    EXPECT_STREQ(field->text(nullptr), "abcdef");
    EXPECT_EQ(field->cursor(), 0);
    // Had the selection 1 to 2 survived initialize, typing would have replaced the "b". The new
    // limit of 10 also has to be in force, since the result is 8 characters long and the old limit
    // was 3.
    type("gh")(*field, driver);
    EXPECT_STREQ(field->text(nullptr), "ghabcdef");
    driver_sdl_input_field_close(field);
}

TEST(InputFieldCaret, BlinksWithAPeriodOfOneSecond) {
    const unsigned long long t = 5000000000ULL;
    struct Case {
        unsigned long long ticks;
        bool shown;
        unsigned long long reference;
    };
    // Ticks are nanoseconds: the caret shows for the first half second and hides for the second
    // half. The call that lands exactly on one second moves the reference forward but still
    // answers hidden; the caret returns one tick later.
    const Case cases[] = {
        {t, true, t},
        {t + 499999999, true, t},
        {t + 500000000, false, t},
        {t + 999999999, false, t},
        {t + 1000000000, false, t + 1000000000},
        {t + 1000000001, true, t + 1000000000},
    };
    unsigned long long reference = 0;
    // Rows depend on each other, because every call works on the reference the previous one left.
    // The initial 0 makes the first call start the period at its own tick.
    for (const Case& c : cases) {
        EXPECT_EQ(driver_sdl_input_field_caret_shown(reference, c.ticks), c.shown) << c.ticks - t;
        EXPECT_EQ(reference, c.reference) << c.ticks - t;
    }
}
