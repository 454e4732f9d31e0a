// The SDL widget's input state and geometry: key snapshots with their
// repeat rule, typed characters, positions to pixels and back, scrolling
// the cursor into view, and what the key bindings do to the text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sdl_widget_fixture.h"

namespace {

// Drives CodeEdit by writing into SDL's key array, its modifier state and a test clock, then
// running frames on a 200 by 64 scene. A frame takes a key snapshot and renders; edits, scrolling
// and typed characters are checked after it. Tests that need just the repeat rule take snapshots
// without rendering. The key table runs one row per test through the same steps, and the picture
// tests compare the finished scene with a named picture. Cursor moves leave a scroll request for
// the next frame, so several tests run a frame before they go on.
struct Widget : SdlVideo {
    SdlScene scene{200, 64};
    CodeEdit edit;
    void SetUp() override {
        // With this clock, key repeat and cursor blinking depend on the time a test sets and not
        // on how fast it runs.
        edit.setClock(testClock);
        edit.setWidgetSize({200, 64});
    }
    void frame() {
        SDL_SetRenderDrawColor(scene.renderer, 0, 0, 0, 255);
        SDL_RenderClear(scene.renderer);
        // The snapshot comes before the render so that the frame works with the current key state.
        edit.updateKeyStates();
        edit.render(scene.renderer);
    }
    // Down at one frame, up at the next, the modifiers held throughout.
    void tap(SDL_Keycode key, int mods = KMOD_NONE) {
        SDL_Scancode sc = SDL_GetScancodeFromKey(key);
        SDL_SetModState(SDL_Keymod(mods));
        // No time passes between the two frames, so the hold delay is not reached and the key acts
        // once, at its release in the second frame. The modifiers are therefore cleared only after
        // that frame.
        keyboard()[sc] = 1;
        frame();
        keyboard()[sc] = 0;
        frame();
        SDL_SetModState(KMOD_NONE);
    }
    std::string text() const { return edit.getText("\n"); }
};

TEST_F(Widget, AHeldKeyFiresAfter350MsThenEverySixthSnapshotAndAtRelease) {
    SDL_Scancode sc = SDL_GetScancodeFromKey(SDLK_DOWN);
    testNanoseconds = 0;
    edit.updateKeyStates();  // up at -10 ms
    std::vector<int> fired;
    for (int ms = 0; ms <= 1000; ms += 10) {
        testNanoseconds = (long long)ms * 1'000'000;
        // The key is held up to 990 ms and the round at 1000 ms sees it released, which accounts
        // for the last entry in the list. Snapshots are 10 ms apart, so six of them give the 60 ms
        // steps from 370 to 970.
        keyboard()[sc] = ms < 1000;
        edit.updateKeyStates();
        if (edit.isKeyPressed(SDLK_DOWN)) fired.push_back(ms);
    }
    EXPECT_EQ(fired, (std::vector<int>{370, 430, 490, 550, 610, 670, 730, 790, 850, 910, 970, 1000}));
}

TEST_F(Widget, KeysSeenInNoSnapshotOrWithoutAScancodeNeverFire) {
    SDL_Scancode sc = SDL_GetScancodeFromKey(SDLK_a);
    edit.updateKeyStates();
    keyboard()[sc] = 1;
    // Snapshots read the array's current value, so a press that has come and gone between two of
    // them leaves no trace.
    keyboard()[sc] = 0;  // pressed and released between two snapshots
    edit.updateKeyStates();
    EXPECT_FALSE(edit.isKeyPressed(SDLK_a));
    edit.updateKeyStates();
    // A key code that SDL maps to no scancode has no place in the key array; both queries answer
    // false.
    EXPECT_FALSE(edit.isKeyPressed(0x40000999));
    EXPECT_FALSE(edit.isKeyDown(0x40000999));
}

TEST_F(Widget, TypedTextQueuesSixteenUnitsAndDropsCharactersAboveTheBmp) {
    // Twenty letters are offered and the queue keeps the first sixteen, a to p; the rest are
    // dropped, not held back for later.
    edit.addInputCharactersUtf8("abcdefghijklmnopqrst");
    EXPECT_EQ(edit.getInputCharacters(), u"abcdefghijklmnop");
    CodeEdit other;
    // This character would need two UTF-16 units and is skipped, but decoding goes on, so the x
    // behind it arrives. The empty and null strings below add nothing.
    other.addInputCharactersUtf8("\xF0\x9F\x98\x80x");
    other.addInputCharactersUtf8("");
    other.addInputCharactersUtf8(nullptr);
    EXPECT_EQ(other.getInputCharacters(), u"x");
}

TEST_F(Widget, LoneSurrogatesAreDroppedWhenTyped) {
    edit.setText("");
    // A high surrogate with no low one behind it, and later a low one with no high one before it.
    // Neither may reach the text, where it would have no valid UTF-8 form; 0x00E9 beside them is
    // encoded as two bytes.
    edit.addInputCharacter(0xD800);
    edit.addInputCharacter(u'a');
    edit.addInputCharacter(0xDC01);
    edit.addInputCharacter(0x00E9);
    frame();
    EXPECT_EQ(text(), "a\xC3\xA9");
}

TEST_F(Widget, PointsMapToTheColumnBeforeTheGlyphUnderThem) {
    edit.setText("a\tb\nxyz");
    frame();  // cell 8 x 9, gutter of six cells (48 pixels)
    // Columns count glyphs, not cells, so a tab is one column however wide it is. Here "a" fills
    // cell 0 and the tab cells 1 to 3. At x = 57 the point is 9 pixels past the gutter, in cell 1,
    // so column 1; at x = 65 it is in cell 2, past the tab's first cell, so column 2. The line is
    // y divided by 9 and is not clamped: 100 gives 11.
    struct Case {
        float x, y;
        int line, column;
    } cases[] = {
        {10, 1, 0, 0},    // in the gutter
        {49, 1, 0, 0},    // first cell
        {57, 1, 0, 1},    // the tab's first cell: before the tab
        {65, 1, 0, 2},    // a later cell of the tab: after it
        {200, 1, 0, 3},   // past the line's end
        {57, 10, 1, 1},
        {57, 100, 11, 0}, // below the text: a line beyond it, column 0
    };
    for (const Case& c : cases) {
        CodeEdit::Coordinates at = edit.screenPosToCoordinates({c.x, c.y});
        EXPECT_EQ(at.line, c.line) << c.x << "," << c.y;
        EXPECT_EQ(at.column, c.column) << c.x << "," << c.y;
    }
    // Measured in cells: one for "a" and three for the tab up to the stop at 4.
    EXPECT_EQ(edit.textDistanceToLineStart({0, 2}), 4);
    EXPECT_EQ(edit.getPageSize(), 4);  // (64 - 20) / 9
}

TEST_F(Widget, ACellOfZeroSizePlacesNothingAndScrollsNothing) {
    edit.setText("abc\ndef");
    EXPECT_EQ(edit.screenPosToCoordinates({100, 30}).line, 0);
    EXPECT_EQ(edit.getPageSize(), 0);
    edit.setCharacterSize({0, 0});
    // A size of zero set by a caller is raised to one pixel, which keeps later divisions valid.
    EXPECT_EQ(edit.getCharacterSize().x, 1.0f);
    EXPECT_EQ(edit.getCharacterSize().y, 1.0f);
    edit.setScrollY(-5);
    EXPECT_EQ(edit.getScrollY(), 0.0f);
}

TEST_F(Widget, TheCursorIsScrolledIntoViewAtTheNextFrame) {
    std::string lines;
    for (int i = 0; i < 120; ++i) lines += "line\n";
    edit.setText(lines);
    // Ninety pixels are exactly ten rows of nine.
    edit.setWidgetSize({200, 90});
    frame();
    EXPECT_EQ(edit.getScrollY(), 0.0f);
    edit.setCursorPosition({100, 0});
    EXPECT_EQ(edit.getScrollY(), 0.0f);  // only asked for
    frame();
    EXPECT_EQ(edit.getScrollY(), 819.0f);  // (100 + 1) * 9 - 90
    edit.moveUp(99, false);                // inside a frame's keys it would scroll at once
    frame();
    EXPECT_EQ(edit.getScrollY(), 0.0f);
}

// One row of the key table: the starting text, cursor and optional selection, the key with its
// modifiers, two switches, and the text and cursor expected after one tap. Columns count glyphs,
// so a typed tab moves the cursor by one.
struct KeyCase {
    const char* name;
    const char* before;
    int line, column;
    int selectToLine, selectToColumn;  // -1: no selection
    SDL_Keycode key;
    int mods;
    bool readonly;
    bool noShortcuts;
    const char* after;
    int cursorLine, cursorColumn;
};

// Neighbouring rows differ in one condition, to show which one decides. Tab over "ab" in "abc"
// replaces the selection and leaves "\tc", while a selection reaching into a second line indents
// both lines instead. The row for Ctrl+Left runs with the shortcuts off, as moving by word must
// not depend on those switches. In the read-only rows the text stays as it was, but the cursor may
// still move.
const KeyCase keyCases[] = {
    {"ReturnBreaksTheLine", "ab", 0, 1, -1, 0, SDLK_RETURN, KMOD_NONE, false, false, "a\nb", 1, 0},
    {"ShiftReturnBreaksTheLine", "ab", 0, 1, -1, 0, SDLK_RETURN, KMOD_LSHIFT, false, false, "a\nb", 1, 0},
    {"CtrlReturnBreaksTheLine", "ab", 0, 1, -1, 0, SDLK_RETURN, KMOD_LCTRL, false, false, "a\nb", 1, 0},
    {"AltReturnDoesNothing", "ab", 0, 1, -1, 0, SDLK_RETURN, KMOD_LALT, false, false, "ab", 0, 1},
    {"BackspaceRemovesTheGlyphBefore", "ab", 0, 1, -1, 0, SDLK_BACKSPACE, KMOD_NONE, false, false, "b", 0, 0},
    {"CtrlBackspaceDoesNothing", "ab", 0, 1, -1, 0, SDLK_BACKSPACE, KMOD_LCTRL, false, false, "ab", 0, 1},
    {"DeleteRemovesTheGlyphAfter", "ab", 0, 1, -1, 0, SDLK_DELETE, KMOD_NONE, false, false, "a", 0, 1},
    {"ShiftDeleteDoesNothing", "ab", 0, 1, -1, 0, SDLK_DELETE, KMOD_LSHIFT, false, false, "ab", 0, 1},
    {"AltLeftDoesNothing", "ab", 0, 1, -1, 0, SDLK_LEFT, KMOD_LALT, false, false, "ab", 0, 1},
    {"TabTypesATab", "ab", 0, 1, -1, 0, SDLK_TAB, KMOD_NONE, false, false, "a\tb", 0, 2},
    {"TabOverAOneLineSelectionTypesATab", "abc", 0, 0, 0, 2, SDLK_TAB, KMOD_NONE, false, false, "\tc", 0, 1},
    {"TabOverTwoLinesIndentsBoth", "ab\ncd", 0, 0, 1, 1, SDLK_TAB, KMOD_NONE, false, false, "\tab\n\tcd", 0, 0},
    {"ShiftTabAfterASpaceRemovesIt", "a b", 0, 2, -1, 0, SDLK_TAB, KMOD_LSHIFT, false, false, "ab", 0, 1},
    {"ShiftTabAfterALetterDoesNothing", "ab", 0, 1, -1, 0, SDLK_TAB, KMOD_LSHIFT, false, false, "ab", 0, 1},
    {"CtrlHomeGoesToTheTop", "ab\ncd", 1, 1, -1, 0, SDLK_HOME, KMOD_LCTRL, false, false, "ab\ncd", 0, 0},
    {"HomeGoesToTheLineStart", "ab\ncd", 1, 1, -1, 0, SDLK_HOME, KMOD_NONE, false, false, "ab\ncd", 1, 0},
    {"CtrlLeftMovesByWord", "ab cd", 0, 5, -1, 0, SDLK_LEFT, KMOD_LCTRL, false, true, "ab cd", 0, 3},
    {"ReadonlyReturnDoesNothing", "ab", 0, 1, -1, 0, SDLK_RETURN, KMOD_NONE, true, false, "ab", 0, 1},
    {"ReadonlyBackspaceDoesNothing", "ab", 0, 1, -1, 0, SDLK_BACKSPACE, KMOD_NONE, true, false, "ab", 0, 1},
    {"ReadonlyCtrlVDoesNothing", "ab", 0, 1, -1, 0, SDLK_v, KMOD_LCTRL, true, false, "ab", 0, 1},
    {"ReadonlyCtrlXOnlyCopies", "ab", 0, 0, 0, 2, SDLK_x, KMOD_LCTRL, true, false, "ab", 0, 0},
    {"ReadonlyNavigationWorks", "ab", 0, 1, -1, 0, SDLK_RIGHT, KMOD_NONE, true, false, "ab", 0, 2},
    {"CtrlXCuts", "abc", 0, 0, 0, 2, SDLK_x, KMOD_LCTRL, false, false, "c", 0, 0},
    {"CtrlXWithoutShortcutsDoesNothing", "abc", 0, 0, 0, 2, SDLK_x, KMOD_LCTRL, false, true, "abc", 0, 0},
};

// Adds the parameter through WithParamInterface, because Widget already brings in the test base
// class and TestWithParam would bring in a second one.
struct KeyTable : Widget, ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyTable, EditsTheText) {
    const KeyCase& c = GetParam();
    edit.setText(c.before);
    edit.setCursorPosition({c.line, c.column});
    // Set after the cursor, which it leaves in place: the rows that end without an edit expect the
    // cursor at its starting column.
    if (c.selectToLine >= 0) edit.setSelection({c.line, c.column}, {c.selectToLine, c.selectToColumn});
    edit.setReadonly(c.readonly);
    if (c.noShortcuts) {
        edit.disableShortcut(CodeEdit::ShortcutType::UndoRedo);
        edit.disableShortcut(CodeEdit::ShortcutType::Clipboard);
    }
    // Gives the widget a snapshot with the key up and a measured cell before the tap starts.
    frame();
    tap(c.key, c.mods);
    EXPECT_EQ(text(), c.after);
    EXPECT_EQ(edit.getCursorPosition().line, c.cursorLine);
    EXPECT_EQ(edit.getCursorPosition().column, c.cursorColumn);
}

// The row's name becomes part of the test name, so it has to be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Keys, KeyTable, ::testing::ValuesIn(keyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Widget, UndoAndClipboardShortcutsFollowTheirSwitches) {
    edit.setText("ab");
    edit.setCursorPosition({0, 2});
    frame();
    edit.addInputCharactersUtf8("c");
    frame();
    ASSERT_EQ(text(), "abc");
    tap(SDLK_z, KMOD_LCTRL);
    EXPECT_EQ(text(), "ab");
    tap(SDLK_y, KMOD_LCTRL);
    EXPECT_EQ(text(), "abc");
    // Switched off after undo and redo have both worked, so the unchanged "abc" below can only
    // come from the switch.
    edit.disableShortcut(CodeEdit::ShortcutType::UndoRedo);
    tap(SDLK_z, KMOD_LCTRL);
    EXPECT_EQ(text(), "abc");
    tap(SDLK_a, KMOD_LCTRL);
    EXPECT_TRUE(edit.hasSelection());
    edit.disableShortcut(CodeEdit::ShortcutType::Clipboard);
    // Drops the selection made by the first Ctrl+A; otherwise hasSelection would be true even if
    // the second one did nothing. Select-all goes with the clipboard switch.
    edit.setSelection({0, 0}, {0, 0});
    tap(SDLK_a, KMOD_LCTRL);
    EXPECT_FALSE(edit.hasSelection());
}

TEST_F(Widget, WithoutFocusNoKeyActsAndTypedCharactersWait) {
    edit.setText("ab");
    edit.setWidgetFocused(false);
    edit.addInputCharactersUtf8("x");
    // Runs two frames without focus: the key is ignored, and the queued x is neither entered nor
    // thrown away.
    tap(SDLK_BACKSPACE);
    EXPECT_EQ(text(), "ab");
    EXPECT_EQ(edit.getInputCharacters(), u"x");
    edit.setWidgetFocused(true);
    frame();
    // The waiting x goes in at the cursor, still at the start, and the queue is emptied in the
    // same frame.
    EXPECT_EQ(text(), "xab");
    EXPECT_TRUE(edit.getInputCharacters().empty());
}

TEST_F(Widget, ReadonlyDropsTypedCharacters) {
    edit.setText("ab");
    edit.setReadonly(true);
    edit.addInputCharactersUtf8("x");
    frame();
    EXPECT_EQ(text(), "ab");
    // Unlike a widget without focus, a read-only one empties the queue, so the x cannot turn up
    // later when editing is allowed again.
    EXPECT_TRUE(edit.getInputCharacters().empty());
}

TEST_F(Widget, RenderGivesBackTheClipRectangleItFound) {
    edit.setText("abc");
    frame();
    // Starts non-empty so that the zero width read back is SDL's answer for no clipping and not a
    // leftover.
    SDL_Rect rect{1, 1, 1, 1};
    SDL_RenderGetClipRect(scene.renderer, &rect);
    EXPECT_EQ(rect.w, 0);
    SDL_Rect set{5, 6, 30, 40};
    SDL_RenderSetClipRect(scene.renderer, &set);
    frame();
    SDL_RenderGetClipRect(scene.renderer, &rect);
    EXPECT_EQ(rect.x, 5);
    EXPECT_EQ(rect.w, 30);
}

}  // namespace

namespace {

// Two frames 401 ms apart, the second well after any earlier blink cycle:
// the cursor is shown.
struct Pictures : Widget {
    void showCursor() {
        advanceMs(10'000);
        frame();
        advanceMs(401);
        frame();
    }
};

TEST_F(Pictures, ThreeLinesOfCWithTheCurrentLineAndCursor) {
    edit.setText("int main() {\n    return 0; // ok\n}");
    edit.setCursorPosition({1, 4});
    showCursor();
    expectPicture("three_lines", scene);
}

TEST_F(Pictures, ASelectionOverTwoLines) {
    edit.setText("alpha beta\ngamma delta\nend");
    edit.setSelection({0, 6}, {1, 5});
    showCursor();
    expectPicture("selection", scene);
}

TEST_F(Pictures, MarksInTheGutterAndAnErrorOverABreakpoint) {
    edit.setText("one\ntwo\nthree\nfour");
    edit.setBreakpoints({2, 3});
    edit.setErrorMarkers({{3, "bad"}});
    edit.setCursorPosition({1, 0});
    edit.enterCharacter('x');  // line 2 changed
    edit.setCursorPosition({2, 0});
    edit.enterCharacter('y');
    edit.setChangesSaved();     // ... and saved, line 3 too
    edit.setCursorPosition({3, 0});
    edit.enterCharacter('z');
    frame();  // the cursor requests a scroll, which gives the focus back
    edit.setWidgetFocused(false);
    showCursor();
    expectPicture("marks", scene);
}

TEST_F(Pictures, ALineUndoneBackToTheSavePointIsMarkedReverted) {
    edit.setText("one\ntwo\nthree");
    // Makes the loaded text the save point, so that the undo below has a saved state to come back
    // to.
    edit.setChangesSaved();
    edit.setCursorPosition({1, 0});
    edit.enterCharacter('x');
    edit.undo(1);  // back at the save point: line 2 reverted
    edit.setCursorPosition({2, 0});
    edit.enterCharacter('y');  // line 3 changed
    frame();  // the cursor requests a scroll, which gives the focus back
    edit.setWidgetFocused(false);
    showCursor();
    // The line's text equals the saved one again, yet it has a state of its own. Checking it first
    // tells a wrong state from a wrong drawing.
    ASSERT_EQ(edit.lines()[1].state, CodeEditLineState::Reverted);
    expectPicture("reverted_mark", scene);
}

TEST_F(Pictures, AnAccentedLetterWithAndWithoutUtf8) {
    edit.setText("caf\xC3\xA9!");
    frame();  // the cursor requests a scroll, which gives the focus back
    edit.setWidgetFocused(false);
    showCursor();
    expectPicture("utf8_off", scene);
    // The text is not loaded again: the switch alone must change how the same bytes are drawn.
    edit.setUtf8SupportEnabled(true);
    showCursor();
    expectPicture("utf8_on", scene);
}

TEST_F(Pictures, AThousandLinesScrolledToTheEnd) {
    std::string text;
    for (int i = 1; i <= 1000; ++i) text += "line " + std::to_string(i) + "\n";
    text.pop_back();
    edit.setText(text);
    frame();
    edit.setWidgetFocused(false);
    edit.setScrollY(994 * 9);
    frame();
    expectPicture("thousand_lines", scene);
}

TEST_F(Pictures, TheMiddleOfALongLineShowsOnlyItsOwnGlyphs) {
    std::string line;
    // The letter changes after eight glyphs, so a picture drawn from a wrong column looks
    // different. The bracket marks glyph 100,000 itself.
    for (int i = 0; i < 200'000; ++i) line += static_cast<char>('a' + (i / 8) % 26);
    line[100'000] = '(';
    edit.setText(line);
    frame();
    edit.setWidgetFocused(false);
    // With the gutter of 48 pixels the bracket lands at 48 + 800,000 - 799,952 = 96 pixels from
    // the left.
    edit.setScrollX(100'000 * 8 - 48);
    frame();
    EXPECT_EQ(edit.getScrollX(), 100'000 * 8 - 48);
    expectPicture("long_line", scene);
}

}  // namespace
