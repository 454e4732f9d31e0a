// Edits read from the input as a list of operations: after each one the
// text has a line and the selection is ordered; undoing everything gives
// the starting text back byte for byte, and redoing everything the final.
#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "code_edit.h"
#include "code_edit_utf8.h"

namespace {

const char* const startingText = "ab\n\tcd\n  ef gh\n";

void check(bool holds) {
    if (!holds) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool sdl = [] {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        return SDL_Init(SDL_INIT_VIDEO) == 0;
    }();
    if (!sdl) return 0;
    CodeEdit editor;
    editor.setText(startingText);
    const char* p = reinterpret_cast<const char*>(data);
    const char* end = p + size;
    while (p < end) {
        unsigned op = static_cast<unsigned char>(*p++);
        bool shift = op & 0x80;
        switch (op & 0x0F) {
        case 0: {  // type one character from the input
            if (p >= end || *p == 0) break;
            int length = utf8GlyphLength(p, end);
            editor.enterCharacter(packUtf8(p, length));
            p += length;
            break;
        }
        case 1: editor.enterCharacter('\n'); break;
        case 2: editor.backspace(); break;
        case 3: editor.remove(); break;
        case 4: editor.moveLeft(1, shift, op & 0x40); break;
        case 5: editor.moveRight(1, shift, op & 0x40); break;
        case 6: editor.moveUp(1, shift); break;
        case 7: editor.moveDown(1, shift); break;
        case 8: editor.moveHome(shift); break;
        case 9: editor.moveEnd(shift); break;
        case 10: editor.indent(); break;
        case 11: editor.unindent(); break;
        case 12: {  // paste the next bytes, up to a NUL or the input's end
            std::string text;
            while (p < end && *p != 0) text += *p++;
            if (p < end) ++p;
            SDL_SetClipboardText(text.c_str());
            editor.paste();
            break;
        }
        case 13: editor.undo(1); break;
        case 14: editor.redo(1); break;
        default: editor.setOverwrite(shift); break;
        }
        check(editor.getTotalLines() >= 1);
        CodeEdit::Coordinates start, stop;
        editor.getSelection(start, stop);
        check(start <= stop);
    }
    int records = static_cast<int>(editor.getUndoRecords().size());
    editor.redo(records);
    std::string final = editor.getText("\n");
    editor.undo(records);
    check(editor.getText("\n") == startingText);
    editor.redo(records);
    check(editor.getText("\n") == final);
    return 0;
}
