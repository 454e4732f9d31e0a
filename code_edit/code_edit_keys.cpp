// What render makes of the key, typed-character and mouse snapshots.
#include <SDL_keycode.h>

#include "code_edit.h"
#include "code_edit_utf8.h"

namespace {

constexpr uint32_t undoShortcuts = 1;
constexpr uint32_t clipboardShortcuts = 4;

struct KeyAction {
    int key;
    void (*act)(CodeEdit&, bool shift, bool ctrl);
};

// The first key of a group that fires ends the group.
bool firstPressed(CodeEdit& edit, const KeyAction* actions, int count, bool shift, bool ctrl) {
    for (int i = 0; i < count; ++i) {
        if (!edit.isKeyPressed(actions[i].key)) continue;
        actions[i].act(edit, shift, ctrl);
        return true;
    }
    return false;
}

// Units of 16 bits as UTF-8; a lone surrogate names no character.
int encodeUnit(char16_t u, char* out) {
    if (u < 0x80) {
        out[0] = static_cast<char>(u);
        return 1;
    }
    if (u < 0x800) {
        out[0] = static_cast<char>(0xC0 | (u >> 6));
        out[1] = static_cast<char>(0x80 | (u & 0x3F));
        return 2;
    }
    if (u >= 0xD800 && u <= 0xDFFF) return 0;
    out[0] = static_cast<char>(0xE0 | (u >> 12));
    out[1] = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (u & 0x3F));
    return 3;
}

}  // namespace

void CodeEdit::handleKeys() {
    bool s = keyShift, c = keyCtrl, a = keyAlt;
    if ((shortcuts & undoShortcuts) && !readonly && c && !s && !a) {
        static const KeyAction undoKeys[] = {
            {SDLK_z, [](CodeEdit& e, bool, bool) { e.undo(1); }},
            {SDLK_y, [](CodeEdit& e, bool, bool) { e.redo(1); }},
        };
        firstPressed(*this, undoKeys, 2, s, c);
    }
    if ((shortcuts & clipboardShortcuts) && c && !s && !a) {
        static const KeyAction writing[] = {
            {SDLK_c, [](CodeEdit& e, bool, bool) { e.copy(); }},
            {SDLK_v, [](CodeEdit& e, bool, bool) { e.paste(); }},
            {SDLK_x, [](CodeEdit& e, bool, bool) { e.cut(); }},
            {SDLK_a, [](CodeEdit& e, bool, bool) { e.selectAll(); }},
        };
        static const KeyAction reading[] = {writing[0], writing[2], writing[3]};
        if (readonly) firstPressed(*this, reading, 3, s, c);
        else firstPressed(*this, writing, 4, s, c);
    }
    bool navigated = false;
    if (!a) {
        static const KeyAction plain[] = {
            {SDLK_UP, [](CodeEdit& e, bool sh, bool) { e.moveUp(1, sh); }},
            {SDLK_DOWN, [](CodeEdit& e, bool sh, bool) { e.moveDown(1, sh); }},
        };
        static const KeyAction any[] = {
            {SDLK_LEFT, [](CodeEdit& e, bool sh, bool ct) { e.moveLeft(1, sh, ct); }},
            {SDLK_RIGHT, [](CodeEdit& e, bool sh, bool ct) { e.moveRight(1, sh, ct); }},
            {SDLK_PAGEUP, [](CodeEdit& e, bool sh, bool) { e.moveUp(e.getPageSize() - 4, sh); }},
            {SDLK_PAGEDOWN, [](CodeEdit& e, bool sh, bool) { e.moveDown(e.getPageSize() - 4, sh); }},
        };
        static const KeyAction withCtrl[] = {
            {SDLK_HOME, [](CodeEdit& e, bool sh, bool) { e.moveTop(sh); }},
            {SDLK_END, [](CodeEdit& e, bool sh, bool) { e.moveBottom(sh); }},
        };
        static const KeyAction withoutCtrl[] = {
            {SDLK_HOME, [](CodeEdit& e, bool sh, bool) { e.moveHome(sh); }},
            {SDLK_END, [](CodeEdit& e, bool sh, bool) { e.moveEnd(sh); }},
        };
        navigated = (!c && firstPressed(*this, plain, 2, s, c)) || firstPressed(*this, any, 4, s, c) ||
                    firstPressed(*this, c ? withCtrl : withoutCtrl, 2, s, c);
    }
    if (readonly) {
        inputCharacters.clear();
        return;
    }
    handleEditingKeys(navigated);
    enterTypedCharacters();
}

void CodeEdit::handleEditingKeys(bool navigated) {
    bool s = keyShift, c = keyCtrl, a = keyAlt;
    if (!navigated && !s && !c && !a) {
        if (isKeyPressed(SDLK_DELETE)) remove();
        else if (isKeyPressed(SDLK_BACKSPACE)) backspace();
    }
    if (isKeyPressed(SDLK_RETURN) || onKeyPressed(SDLK_RETURN)) {
        if (!a) inputCharacters.push_back(u'\n');
        return;
    }
    if (!isKeyPressed(SDLK_TAB)) return;
    if (cursorState.selectionStart.line < cursorState.selectionEnd.line) {
        if (!c && !a) s ? unindent() : indent();
        else if (c && s && !a) unindent();
    } else if (!c && !a && !s) {
        inputCharacters.push_back(u'\t');
    } else if (s && !a) {
        unsigned int before = getCharUnderCursor();
        if (before == '\t' || before == ' ') backspace();
    }
}

void CodeEdit::enterTypedCharacters() {
    for (char16_t unit : inputCharacters) {
        char bytes[4];
        int length = encodeUnit(unit, bytes);
        if (length == 0) continue;
        unsigned int packed = packUtf8(bytes, length);
        if (packed == 0) continue;
        enterCharacter(packed == '\r' ? '\n' : packed);
    }
    inputCharacters.clear();
}

void CodeEdit::handleMouse() {
    Coordinates p = sanitizeCoordinates(screenPosToCoordinates(mousePos));
    if (!keyAlt && !keyShift) {
        if (mousePressed) {
            anchorStart = anchorEnd = cursorState.cursor = p;
            if (keyCtrl) wordSelectionMode = true;
            setSelection(anchorStart, anchorEnd, wordSelectionMode);
        }
        if (mouseClicks == 2 && !keyCtrl) {
            anchorStart = anchorEnd = cursorState.cursor = p;
            wordSelectionMode = true;
            setSelection(anchorStart, anchorEnd, true);
            cursorState.cursor = cursorState.selectionEnd;
        } else if (mouseDragging && mouseDown) {
            anchorEnd = cursorState.cursor = p;
            setSelection(anchorStart, anchorEnd, wordSelectionMode);
        }
    } else if (keyShift && mousePressed) {
        anchorEnd = cursorState.cursor = p;
        setSelection(anchorStart, anchorEnd, wordSelectionMode);
    }
    if (!mouseDown) wordSelectionMode = false;
}
