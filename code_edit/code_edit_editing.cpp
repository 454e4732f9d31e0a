// The operations that change the text, each recorded for undo, and the
// primitives they are built from.
#include <algorithm>
#include <cstring>

#include "code_edit_model.h"
#include "code_edit_utf8.h"

namespace {

// Turns a packed character back into its UTF-8 bytes by way of a temporary glyph, so that an undo
// record stores the same bytes the glyph would give when the text is read out.
std::string bytesOf(unsigned int character) {
    std::string bytes;
    CodeEditGlyph(character, CodeEditPaletteIndex::Default).appendBytes(bytes);
    return bytes;
}

}  // namespace

int CodeEditModel::insertTextAt(Coordinates& where, const char* text) { return insertGlyphs(where, text, true); }

// Walks the text one glyph at a time and moves `where` along, so on return it points just past
// what went in; the result is the number of line breaks added. The column in `where` must lie
// within its line. Cursor, selection and undo are left to the caller, and new glyphs carry the
// default colour until the caller asks for colouring. Inserting "a\nb" at {0, 3} ends at {1, 1}
// and returns 1.
int CodeEditModel::insertGlyphs(Coordinates& where, const char* text, bool dropCarriageReturns,
                                const std::vector<uint8_t>* lengths) {
    int breaks = 0;
    const char* end = text + std::strlen(text);
    size_t step = 0;
    for (const char* p = text; p < end; ++step) {
        int length = utf8GlyphLength(p, end);
        // A recorded length replaces the decoded one, so bytes that do not decode the same way
        // twice still form the glyphs they came from. Zero, or a length running past the end of
        // the text, falls back to decoding. Every pass uses up one entry, line breaks and dropped
        // carriage returns included.
        if (lengths && step < lengths->size() && (*lengths)[step] > 0 && (*lengths)[step] <= end - p)
            length = (*lengths)[step];
        if (textLines.empty()) textLines.emplace_back();
        if (*p == '\n') {
            Line& next = insertLine(where.line + 1);
            // Looked up only after insertLine, because adding a line may move the others in
            // storage. What stood right of the insertion point then goes to the new line, which
            // stays empty when the point is at the line's end.
            auto& glyphs = textLines[where.line].glyphs;
            if (where.column < static_cast<int>(glyphs.size())) {
                next.glyphs.assign(glyphs.begin() + where.column, glyphs.end());
                glyphs.erase(glyphs.begin() + where.column, glyphs.end());
            }
            where = {where.line + 1, 0};
            ++breaks;
        } else if (*p != '\r' || !dropCarriageReturns) {
            auto& glyphs = textLines[where.line].glyphs;
            glyphs.insert(glyphs.begin() + where.column, Glyph(packUtf8(p, length), PaletteIndex::Default));
            ++where.column;
        }
        p += length;
    }
    return breaks;
}

// Inserts at the cursor and collapses the selection to the end of the new text. Selected text is
// not replaced and no undo record is added, unlike in paste.
void CodeEditModel::insertText(const char* text) {
    if (!text) return;
    Coordinates p = getActualCursorCoordinates();
    Coordinates s = std::min(p, cursorState.selectionStart);
    int lines = p.line - s.line + insertTextAt(p, text);
    setSelection(p, p);
    setCursorPosition(p);
    colorize(s.line - 1, lines + 2);
}

void CodeEditModel::removeRange(const Coordinates& start, const Coordinates& end) {
    auto& first = textLines[start.line].glyphs;
    if (start.line == end.line) {
        if (start.column == end.column) return;
        if (end.column >= static_cast<int>(first.size())) first.erase(first.begin() + start.column, first.end());
        else first.erase(first.begin() + start.column, first.begin() + end.column);
        return;
    }
    // Both cuts are clamped to the line's size, so a column past the end removes nothing there
    // instead of stepping outside the glyphs.
    first.erase(first.begin() + std::min<size_t>(start.column, first.size()), first.end());
    auto& last = textLines[end.line].glyphs;
    last.erase(last.begin(), last.begin() + std::min<size_t>(std::max(0, end.column), last.size()));
    first.insert(first.end(), last.begin(), last.end());
    removeLine(start.line + 1, end.line + 1);
}

void CodeEditModel::removeSelection() {
    if (cursorState.selectionStart == cursorState.selectionEnd) return;
    Coordinates start = cursorState.selectionStart;
    removeRange(start, cursorState.selectionEnd);
    setSelection(start, start);
    setCursorPosition(start);
    colorize(start.line, 1);
    // The mouse anchors follow the cursor, so a later click with Shift extends from here and not
    // from a place that may be gone.
    anchorStart = anchorEnd = cursorState.cursor;
}

void CodeEditModel::enterCharacter(unsigned int character) {
    // A character without bytes (its first byte zero) would make a record
    // undo cannot take back.
    if ((character & 0xFF) == 0) return;
    UndoRecord record;
    record.type = CodeEditUndoType::Insert;
    // Taken before the selection is removed, since undo has to bring back the selection and cursor
    // as they were. The replaced text must likewise be read while it is still there.
    record.stateBefore = cursorState;
    if (hasSelection()) {
        record.replaced = selectionWithLengths(record.replacedLengths);
        removeSelection();
    }
    Coordinates p = getActualCursorCoordinates();
    // Read after the removal, which moves the cursor to the start of the old selection.
    record.start = p;
    if (textLines.empty()) textLines.emplace_back();
    if (character == '\n') {
        Line& next = insertLine(p.line + 1);
        auto& glyphs = textLines[p.line].glyphs;
        next.glyphs.assign(glyphs.begin() + p.column, glyphs.end());
        glyphs.erase(glyphs.begin() + p.column, glyphs.end());
        // The new line takes over the indentation left of the cursor, measured in cells and
        // written again as tabs followed by spaces. With a tab width of 4, six leading spaces give
        // width 6, so one tab and two spaces. As the tail has already been cut off, blanks right
        // of the cursor do not count. The tab width must not be zero.
        int width = 0;
        for (const Glyph& glyph : glyphs) {
            if (glyph.character == ' ') width += 1;
            else if (glyph.character == '\t') width += tabWidth;
            else break;
        }
        int tabs = width / tabWidth;
        int spaces = width % tabWidth;
        auto& indented = textLines[p.line + 1].glyphs;
        // Spaces go in first and tabs are then put in front of them, which gives the
        // tabs-then-spaces order that the record text repeats.
        indented.insert(indented.begin(), spaces, Glyph(' ', PaletteIndex::Default));
        indented.insert(indented.begin(), tabs, Glyph('\t', PaletteIndex::Default));
        cursorState.cursor = {p.line + 1, tabs + spaces};
        // The record includes the generated indentation, so its text covers the whole stretch from
        // start to end and not just the line break.
        record.text.assign(1, '\n').append(tabs, '\t').append(spaces, ' ');
        onChanged({p.line, 0}, {p.line + 1, 0}, 0);
    } else {
        auto& glyphs = textLines[p.line].glyphs;
        // Overwriting needs a glyph under the cursor; at the end of a line the character is
        // inserted instead. The old glyph's bytes are saved before it is replaced.
        if (overwrite && p.column < static_cast<int>(glyphs.size())) {
            glyphs[p.column].appendBytes(record.overwritten);
            glyphs[p.column] = Glyph(character, PaletteIndex::Default);
        } else {
            glyphs.insert(glyphs.begin() + p.column, Glyph(character, PaletteIndex::Default));
        }
        cursorState.cursor = {p.line, p.column + 1};
        record.text = bytesOf(character);
        onChanged(p, p, 0);
    }
    record.end = getActualCursorCoordinates();
    record.stateAfter = cursorState;
    addUndo(record);
    colorize(p.line - 1, 3);
    bringCursorIntoView();
    onModified();
}

// Removes the selection, keeping in `record` what it held and where.
void CodeEditModel::removeSelectionInto(UndoRecord& record) {
    // Text and both ends are read first, because removeSelection collapses the selection.
    // Afterwards selectionStart is the point where the text closed up, and that is what onChanged
    // receives.
    record.text = selectionWithLengths(record.textLengths);
    record.start = cursorState.selectionStart;
    record.end = cursorState.selectionEnd;
    removeSelection();
    onChanged(cursorState.selectionStart, cursorState.selectionStart, 0);
}

void CodeEditModel::backspace() {
    if (textLines.empty()) return;
    UndoRecord record;
    record.type = CodeEditUndoType::Remove;
    record.stateBefore = cursorState;
    if (hasSelection()) {
        removeSelectionInto(record);
    } else {
        Coordinates p = getActualCursorCoordinates();
        setCursorPosition(p);
        if (p.column > 0) {
            auto& glyphs = textLines[p.line].glyphs;
            glyphs[p.column - 1].appendBytes(record.text);
            record.start = {p.line, p.column - 1};
            record.end = p;
            cursorState.cursor = record.start;
            glyphs.erase(glyphs.begin() + p.column - 1);
            onChanged(p, p, 0);
        } else {
            // At the very start of the text there is nothing to join, so no record is added and
            // onModified is not called.
            if (p.line == 0) return;
            auto& previous = textLines[p.line - 1].glyphs;
            int joinedAt = static_cast<int>(previous.size());
            const auto& moved = textLines[p.line].glyphs;
            previous.insert(previous.end(), moved.begin(), moved.end());
            removeLine(p.line);
            cursorState.cursor = {p.line - 1, joinedAt};
            record.text.assign(1, '\n');
            record.start = cursorState.cursor;
            record.end = {p.line, 0};
            onChanged(cursorState.cursor, cursorState.cursor, 0);
        }
        bringCursorIntoView();
        colorize(cursorState.cursor.line, 1);
    }
    record.stateAfter = cursorState;
    addUndo(record);
    onModified();
}

// Mirrors backspace for the character after the cursor: the cursor stays in place, and at a line's
// end the next line is pulled up.
void CodeEditModel::remove() {
    if (textLines.empty()) return;
    UndoRecord record;
    record.type = CodeEditUndoType::Remove;
    record.stateBefore = cursorState;
    if (hasSelection()) {
        removeSelectionInto(record);
    } else {
        Coordinates p = getActualCursorCoordinates();
        setCursorPosition(p);
        auto& glyphs = textLines[p.line].glyphs;
        if (p.column < static_cast<int>(glyphs.size())) {
            glyphs[p.column].appendBytes(record.text);
            record.start = p;
            record.end = {p.line, p.column + 1};
            glyphs.erase(glyphs.begin() + p.column);
        } else {
            if (p.line + 1 >= getTotalLines()) return;
            record.text.assign(1, '\n');
            record.start = p;
            // The end of the removed break is found by stepping over it while the two lines are
            // still separate; after the join the same step would land elsewhere.
            record.end = p;
            advance(record.end);
            const auto& next = textLines[p.line + 1].glyphs;
            glyphs.insert(glyphs.end(), next.begin(), next.end());
            removeLine(p.line + 1);
        }
        colorize(p.line, 1);
        onChanged(p, p, 0);
    }
    record.stateAfter = cursorState;
    addUndo(record);
    onModified();
}

// Works only on a selection that spans lines. The record text holds one byte per line in order,
// 0x7F for a tab put in and 0 for an empty line left alone, so undo can tell which lines to touch.
void CodeEditModel::indent() {
    if (readonly || cursorState.selectionEnd.line <= cursorState.selectionStart.line) return;
    UndoRecord record;
    record.type = CodeEditUndoType::Indent;
    record.stateBefore = cursorState;
    record.start = cursorState.selectionStart;
    record.end = cursorState.selectionEnd;
    for (int line = cursorState.selectionStart.line; line <= cursorState.selectionEnd.line; ++line) {
        auto& glyphs = textLines[line].glyphs;
        if (glyphs.empty()) {
            record.text += '\0';
            continue;
        }
        glyphs.insert(glyphs.begin(), Glyph('\t', PaletteIndex::Default));
        record.text += '\x7F';
        textLines[line].change();
    }
    // The selection then reaches to the end of its last line, which also covers the tab just
    // added.
    cursorState.selectionEnd.column = getColumnsAt(cursorState.selectionEnd.line);
    record.stateAfter = cursorState;
    addUndo(record);
    onModified();
}

void CodeEditModel::unindent() {
    if (readonly || cursorState.selectionEnd.line <= cursorState.selectionStart.line) return;
    UndoRecord record;
    record.type = CodeEditUndoType::Unindent;
    record.stateBefore = cursorState;
    record.start = cursorState.selectionStart;
    record.end = cursorState.selectionEnd;
    bool changed = false;
    for (int line = cursorState.selectionStart.line; line <= cursorState.selectionEnd.line; ++line) {
        auto& glyphs = textLines[line].glyphs;
        // One level per line: a single leading tab, noted as 0x7F, or else up to a tab width of
        // spaces, noted as their count. With a tab width of 4, two leading spaces give 2 and six
        // give 4. A tab behind some spaces stops the count and stays.
        char taken = 0;
        if (!glyphs.empty() && glyphs.front().character == '\t') {
            glyphs.erase(glyphs.begin());
            taken = '\x7F';
        } else {
            while (taken < tabWidth && !glyphs.empty() && glyphs.front().character == ' ') {
                glyphs.erase(glyphs.begin());
                ++taken;
            }
        }
        record.text += taken;
        if (taken != 0) {
            textLines[line].change();
            changed = true;
        }
    }
    // No glyph has been touched at this point, so leaving here keeps empty steps out of the undo
    // history.
    if (!changed) return;
    // Both ends stay inside their lines: a start left past its line's new
    // end would make the next edit of the selection record a wrong text.
    for (Coordinates* end : {&cursorState.selectionStart, &cursorState.selectionEnd})
        end->column = std::min(end->column, getColumnsAt(end->line));
    record.stateAfter = cursorState;
    addUndo(record);
    onModified();
}

// Without a selection the whole line of the cursor is copied, whereas cut does nothing in that
// case.
void CodeEditModel::copy() {
    if (hasSelection()) {
        hooks.setClipboard(getSelectionText().c_str());
        return;
    }
    if (textLines.empty()) return;
    int line = getActualCursorCoordinates().line;
    hooks.setClipboard(getText({line, 0}, {line, getColumnsAt(line)}, "\n").c_str());
}

void CodeEditModel::cut() {
    if (readonly) {
        copy();
        return;
    }
    if (!hasSelection()) return;
    UndoRecord record;
    record.type = CodeEditUndoType::Remove;
    record.stateBefore = cursorState;
    record.text = selectionWithLengths(record.textLengths);
    record.start = cursorState.selectionStart;
    record.end = cursorState.selectionEnd;
    // The clipboard is filled from the live selection, so this has to come before removeSelection.
    copy();
    removeSelection();
    record.stateAfter = cursorState;
    addUndo(record);
    onModified();
    Coordinates first = std::min(record.start, record.end);
    onChanged(first, first, 0);
}

void CodeEditModel::paste() {
    // The record holds what goes in, so undo and redo replay it exactly; a
    // clipboard of carriage returns alone inserts nothing.
    std::string text = hooks.clipboard();
    std::erase(text, '\r');
    if (text.empty()) return;
    UndoRecord record;
    record.type = CodeEditUndoType::Insert;
    record.stateBefore = cursorState;
    if (hasSelection()) {
        record.replaced = selectionWithLengths(record.replacedLengths);
        removeSelection();
    }
    record.text = text;
    // The start is taken once the selection is gone. Pasting "a\r\nb" at {0, 3} stores "a\nb" with
    // start {0, 3} and end {1, 1}, so text and range agree.
    record.start = getActualCursorCoordinates();
    Coordinates p = record.start;
    Coordinates s = std::min(p, cursorState.selectionStart);
    int lines = p.line - s.line + insertTextAt(p, text.c_str());
    setSelection(p, p);
    setCursorPosition(p);
    colorize(s.line - 1, lines + 2);
    record.end = getActualCursorCoordinates();
    record.stateAfter = cursorState;
    addUndo(record);
    onModified();
    onChanged(record.start, record.end, 0);
}
