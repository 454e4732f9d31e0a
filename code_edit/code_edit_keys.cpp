// The key table, the typed characters and the mouse rules, one set for both
// faces: each face says through its hooks when a key fires and where typed
// units wait.
#include "code_edit_model.h"
#include "code_edit_utf8.h"

namespace {

// Bits of `shortcuts`; a cleared bit turns its group of Ctrl shortcuts off.
constexpr uint32_t undoShortcuts = 1;
constexpr uint32_t clipboardShortcuts = 4;

using Key = CodeEditKey;

// Ties a key to a function without captures, which lets the tables be plain arrays. `page` is zero
// except for PageUp and PageDown.
struct KeyAction {
    Key key;
    void (*act)(CodeEditModel&, bool shift, bool ctrl, int page);
};

// Units of 16 bits as UTF-8; a lone surrogate names no character.
int encodeUnit(char16_t u, char* out) {
    if (u < 0x80) {
        out[0] = static_cast<char>(u);
        return 1;
    }
    // Two bytes carry 11 bits: U+00E9 becomes C3 A9. Above that, three bytes carry 16, so U+20AC
    // becomes E2 82 AC.
    if (u < 0x800) {
        out[0] = static_cast<char>(0xC0 | (u >> 6));
        out[1] = static_cast<char>(0x80 | (u & 0x3F));
        return 2;
    }
    // Pairs are not joined, so each half is dropped by itself, with length 0 telling the caller to
    // enter nothing.
    if (u >= 0xD800 && u <= 0xDFFF) return 0;
    out[0] = static_cast<char>(0xE0 | (u >> 12));
    out[1] = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (u & 0x3F));
    return 3;
}

const KeyAction undoKeys[] = {
    {Key::Z, [](CodeEditModel& e, bool, bool, int) { e.undo(1); }},
    {Key::Y, [](CodeEditModel& e, bool, bool, int) { e.redo(1); }},
};
const KeyAction writingKeys[] = {
    {Key::C, [](CodeEditModel& e, bool, bool, int) { e.copy(); }},
    {Key::V, [](CodeEditModel& e, bool, bool, int) { e.paste(); }},
    {Key::X, [](CodeEditModel& e, bool, bool, int) { e.cut(); }},
    {Key::A, [](CodeEditModel& e, bool, bool, int) { e.selectAll(); }},
};
// Picks copy, cut and select-all by position, leaving paste out; changing the order of writingKeys
// changes this table too. Cut can stay because it only copies when the text is read-only.
const KeyAction readingKeys[] = {writingKeys[0], writingKeys[2], writingKeys[3]};
const KeyAction plainKeys[] = {
    {Key::Up, [](CodeEditModel& e, bool s, bool, int) { e.moveUp(1, s); }},
    {Key::Down, [](CodeEditModel& e, bool s, bool, int) { e.moveDown(1, s); }},
};
// These work with or without Ctrl, which Left and Right pass on. Page keys move four lines less
// than a page, so a page of 30 lines moves the cursor by 26.
const KeyAction anyKeys[] = {
    {Key::Left, [](CodeEditModel& e, bool s, bool c, int) { e.moveLeft(1, s, c); }},
    {Key::Right, [](CodeEditModel& e, bool s, bool c, int) { e.moveRight(1, s, c); }},
    {Key::PageUp, [](CodeEditModel& e, bool s, bool, int page) { e.moveUp(page - 4, s); }},
    {Key::PageDown, [](CodeEditModel& e, bool s, bool, int page) { e.moveDown(page - 4, s); }},
};
const KeyAction ctrlKeys[] = {
    {Key::Home, [](CodeEditModel& e, bool s, bool, int) { e.moveTop(s); }},
    {Key::End, [](CodeEditModel& e, bool s, bool, int) { e.moveBottom(s); }},
};
const KeyAction homeEndKeys[] = {
    {Key::Home, [](CodeEditModel& e, bool s, bool, int) { e.moveHome(s); }},
    {Key::End, [](CodeEditModel& e, bool s, bool, int) { e.moveEnd(s); }},
};

}  // namespace

// The first key of a group that fires ends the group.
template <size_t N>
static bool firstPressed(CodeEditModel& edit, const CodeEditHooks& hooks, const KeyAction (&actions)[N],
                         const CodeEditModifiers& keys) {
    // The order within a table is therefore a priority, and keys behind the one that fires are not
    // asked about in this call. The page size is fetched just for the keys that use it.
    for (const KeyAction& action : actions) {
        if (!hooks.keyPressed(edit, action.key)) continue;
        int page = action.key == Key::PageUp || action.key == Key::PageDown ? hooks.pageSize(edit) : 0;
        action.act(edit, keys.shift, keys.ctrl, page);
        return true;
    }
    return false;
}

// The result tells whether a navigation key fired; undo and clipboard keys do not count. Those two
// groups need Ctrl alone, with neither Shift nor Alt.
bool CodeEditModel::runShortcutKeys(const CodeEditModifiers& keys) {
    bool s = keys.shift, c = keys.ctrl, a = keys.alt;
    if ((shortcuts & undoShortcuts) && !readonly && c && !s && !a) firstPressed(*this, hooks, undoKeys, keys);
    if ((shortcuts & clipboardShortcuts) && c && !s && !a) {
        if (readonly) firstPressed(*this, hooks, readingKeys, keys);
        else firstPressed(*this, hooks, writingKeys, keys);
    }
    if (a) return false;
    // Evaluation stops at the first group that fires, so at most one movement happens per call. Up
    // and Down are passed over with Ctrl, while Home and End go to the ends of the text instead of
    // the line.
    return (!c && firstPressed(*this, hooks, plainKeys, keys)) || firstPressed(*this, hooks, anyKeys, keys) ||
           (c ? firstPressed(*this, hooks, ctrlKeys, keys) : firstPressed(*this, hooks, homeEndKeys, keys));
}

// Does not look at read-only mode itself; handleKeys calls it for writable text only. A navigation
// key in the same frame suppresses Delete and Backspace, but not Return or Tab.
void CodeEditModel::runEditingKeys(const CodeEditModifiers& keys, bool navigated, bool altStopsReturn) {
    bool s = keys.shift, c = keys.ctrl, a = keys.alt;
    if (!navigated && !s && !c && !a) {
        if (hooks.keyPressed(*this, Key::Delete)) remove();
        else if (hooks.keyPressed(*this, Key::Backspace)) backspace();
    }
    // onKeyPressed is asked only when the Return key itself did not fire. Alt with Return may be
    // swallowed, yet it still ends the call, so Tab is not examined.
    if (hooks.keyPressed(*this, Key::Return) || onKeyPressed(13)) {
        if (!(a && altStopsReturn)) hooks.queueUnit(*this, u'\n');
        return;
    }
    if (!hooks.keyPressed(*this, Key::Tab)) return;
    // On several selected lines Tab indents and Shift+Tab unindents, with or without Ctrl for the
    // latter; Ctrl+Tab does nothing.
    if (cursorState.selectionStart.line < cursorState.selectionEnd.line) {
        if (!c && !a) s ? unindent() : indent();
        else if (c && s && !a) unindent();
    } else if (!c && !a && !s) {
        hooks.queueUnit(*this, u'\t');
    } else if (s && !a) {
        // Without a selection this takes away one blank, not a whole indentation step; backspace
        // would remove a selection within the line entirely.
        unsigned int before = getCharUnderCursor();
        if (before == '\t' || before == ' ') backspace();
    }
}

void CodeEditModel::enterTypedUnit(char16_t unit) {
    char bytes[4];
    int length = encodeUnit(unit, bytes);
    if (length == 0) return;
    unsigned int packed = packUtf8(bytes, length);
    if (packed == 0) return;
    // enterCharacter splits lines on '\n' alone, so a typed carriage return is turned into one
    // first.
    enterCharacter(packed == '\r' ? '\n' : packed);
}

// Returns true only when a drag or a Shift press stretched the selection; a plain press or a
// double click gives false.
bool CodeEditModel::runMouse(const Coordinates& p, const CodeEditMouse& mouse, const CodeEditModifiers& keys) {
    bool extended = false;
    if (!keys.alt && !keys.shift) {
        if (mouse.pressed) {
            // Both anchors start at the pressed point. The first then stays put while a drag moves
            // the second. With Ctrl held, word mode is on from the press, so the drag selects by
            // whole words.
            anchorStart = anchorEnd = cursorState.cursor = p;
            if (keys.ctrl) wordSelectionMode = true;
            setSelection(anchorStart, anchorEnd, wordSelectionMode);
        }
        if (mouse.doubleClicked && !keys.ctrl) {
            anchorStart = anchorEnd = cursorState.cursor = p;
            wordSelectionMode = true;
            setSelection(anchorStart, anchorEnd, true);
            // setSelection has widened the range to the word, so the cursor is moved from the
            // clicked point to the word's end.
            cursorState.cursor = cursorState.selectionEnd;
        } else if (mouse.dragging && mouse.down) {
            anchorEnd = cursorState.cursor = p;
            setSelection(anchorStart, anchorEnd, wordSelectionMode);
            extended = true;
        }
    } else if (keys.shift && mouse.pressed) {
        // The start anchor is left alone, so the selection runs from the earlier click or edit to
        // this point.
        anchorEnd = cursorState.cursor = p;
        setSelection(anchorStart, anchorEnd, wordSelectionMode);
        extended = true;
    }
    // Word mode lasts as long as the button is held; the next press starts by characters again
    // unless Ctrl is down.
    if (!mouse.down) wordSelectionMode = false;
    return extended;
}
