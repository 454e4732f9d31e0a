// Undo and redo: records are stored one per edit and grouped when a
// single step is asked for.
#include <algorithm>
#include <cctype>

#include "code_edit_model.h"
#include "code_edit_utf8.h"

namespace {

// True for a text of 2 to 4 bytes whose lead byte announces exactly that size; the continuation
// bytes are not examined. The size test comes first, so an empty text never reaches the lookup.
bool isOneCharacter(const std::string& text) {
    return text.size() >= 2 && text.size() <= 4 && static_cast<size_t>(expectUtf8Char(text.data())) == text.size();
}

// Decides which neighbouring edits merge into one step: letter with letter, digit with digit, one
// multi-byte character with another. A space, a punctuation mark or a longer text is like nothing,
// so it forms a step of its own.
bool textsAlike(const std::string& a, const std::string& b) {
    if (a.size() == 1) {
        auto ca = static_cast<unsigned char>(a[0]);
        // Bytes from 0x80 up are turned away first, so the locale has no say over them in isalpha
        // and isdigit.
        if (b.size() != 1 || ca >= 0x80) return false;
        auto cb = static_cast<unsigned char>(b[0]);
        if (std::isalpha(ca)) return cb < 0x80 && std::isalpha(cb);
        if (std::isdigit(ca)) return cb < 0x80 && std::isdigit(cb);
        return false;
    }
    return isOneCharacter(a) && isOneCharacter(b);
}

}  // namespace

bool CodeEditUndoRecord::similar(const CodeEditUndoRecord* other) const {
    // Comparing both lines as well as the type keeps a group from joining edits made on different
    // lines.
    return other && type == other->type && start.line == other->start.line && end.line == other->end.line &&
           textsAlike(text, other->text);
}

void CodeEditModel::clearUndoRedoStack() {
    undoRecords.clear();
    undoPosition = 0;
    // Equal positions mean that the text as it stands now counts as saved.
    savedUndoPosition = 0;
}

// undoPosition counts the records in effect: those before it can be undone, those from it on can
// be redone. A new edit made after an undo therefore drops the tail before it is appended.
void CodeEditModel::addUndo(UndoRecord& record) {
    if (undoPosition < static_cast<int>(undoRecords.size())) {
        // The save point goes with the records it lay among: no later
        // position stands for the saved text.
        if (savedUndoPosition > undoPosition) savedUndoPosition = -1;
        // With 5 records, position 3 and the save point at 5, records 3 and 4 go and the save
        // point becomes -1; a save point at 2 would stay.
        undoRecords.resize(undoPosition);
    }
    undoRecords.push_back(record);
    ++undoPosition;
}

// A count of 1 undoes a whole group of similar records. Any other count goes record by record and
// stops at the oldest; zero or less does nothing.
void CodeEditModel::undo(int steps) {
    if (steps == 1) {
        if (undoPosition == 0) return;
        const UndoRecord reference = undoRecords[--undoPosition];
        reverseRecord(reference);
        // Each record is compared with the first one undone, not with its neighbour. After typing
        // a, b and 1 on one line, one record each, the first undo takes back 1 and the second
        // takes back b and a.
        while (undoPosition > 0 && undoRecords[undoPosition - 1].similar(&reference))
            reverseRecord(undoRecords[--undoPosition]);
        return;
    }
    for (; steps > 0 && undoPosition > 0; --steps) reverseRecord(undoRecords[--undoPosition]);
}

// Mirrors undo, with the earliest record of the group as the reference: after those two undos, one
// redo brings back a and b, the next brings back 1.
void CodeEditModel::redo(int steps) {
    int count = static_cast<int>(undoRecords.size());
    if (steps == 1) {
        if (undoPosition == count) return;
        const UndoRecord reference = undoRecords[undoPosition++];
        replayRecord(reference);
        while (undoPosition < count && undoRecords[undoPosition].similar(&reference))
            replayRecord(undoRecords[undoPosition++]);
        return;
    }
    for (; steps > 0 && undoPosition < count; --steps) replayRecord(undoRecords[undoPosition++]);
}

// Restores the text first and the cursor state last, since the steps between may move the cursor.
// A record without text only restores the cursor state.
void CodeEditModel::reverseRecord(const UndoRecord& record) {
    const Coordinates& start = record.start;
    const Coordinates& end = record.end;
    if (!record.text.empty()) {
        switch (record.type) {
        case CodeEditUndoType::Insert: {
            cursorState = record.stateAfter;
            removeRange(start, end);
            colorize(start.line - 1, end.line - start.line + 2);
            // Both texts go in at the same start, the replaced one second, so it ends up in front
            // of the overwritten glyph. This is the reverse of replayRecord, which removes the
            // selection first and the glyph after it.
            std::pair<const std::string*, const std::vector<uint8_t>*> restored[] = {
                {&record.overwritten, nullptr}, {&record.replaced, &record.replacedLengths}};
            for (const auto& [text, lengths] : restored) {
                if (text->empty()) continue;
                Coordinates q = start;
                insertGlyphs(q, text->c_str(), false, lengths);
                colorize(q.line - 1, end.line - q.line + 1);
            }
            onChanged(start, start, 1);
            break;
        }
        case CodeEditUndoType::Remove: {
            Coordinates q = start;
            insertGlyphs(q, record.text.c_str(), false, &record.textLengths);
            colorize(q.line - 1, end.line - q.line + 2);
            onChanged(start, end, 1);
            break;
        }
        case CodeEditUndoType::Indent:
        case CodeEditUndoType::Unindent:
            for (size_t i = 0; i < record.text.size() && start.line + static_cast<int>(i) < getTotalLines(); ++i) {
                int line = start.line + static_cast<int>(i);
                auto& glyphs = textLines[line].glyphs;
                auto byte = static_cast<unsigned char>(record.text[i]);
                if (record.type == CodeEditUndoType::Indent) {
                    if (byte != 127) continue;
                    if (!glyphs.empty() && glyphs.front().character == '\t') glyphs.erase(glyphs.begin());
                } else {
                    if (byte == 0 || byte >= 128) continue;
                    unsigned int put = byte == 127 ? '\t' : ' ';
                    glyphs.insert(glyphs.begin(), byte == 127 ? 1 : byte, Glyph(put, PaletteIndex::Default));
                }
                onChanged({line, 0}, {line, 0}, 1);
            }
            break;
        }
    }
    cursorState = record.stateBefore;
    bringCursorIntoView();
    onModified();
}

void CodeEditModel::replayRecord(const UndoRecord& record) {
    const Coordinates& start = record.start;
    const Coordinates& end = record.end;
    if (!record.text.empty()) {
        switch (record.type) {
        case CodeEditUndoType::Insert: {
            // removeSelection works on the current cursor state, so the state before the edit has
            // to be in place first.
            cursorState = record.stateBefore;
            removeSelection();
            // The glyph typed over lies at start only once the selection is gone, and it must
            // leave before the new text goes in.
            if (!record.overwritten.empty()) removeRange(start, {start.line, start.column + 1});
            Coordinates q = start;
            insertGlyphs(q, record.text.c_str(), false, &record.textLengths);
            colorize(q.line - 1, end.line - q.line + 1);
            onChanged(start, end, 1);
            break;
        }
        case CodeEditUndoType::Remove:
            removeRange(start, end);
            colorize(start.line - 1, end.line - start.line + 1);
            onChanged(start, start, 1);
            break;
        case CodeEditUndoType::Indent:
        case CodeEditUndoType::Unindent:
            for (size_t i = 0; i < record.text.size() && start.line + static_cast<int>(i) < getTotalLines(); ++i) {
                int line = start.line + static_cast<int>(i);
                auto& glyphs = textLines[line].glyphs;
                auto byte = static_cast<unsigned char>(record.text[i]);
                if (record.type == CodeEditUndoType::Indent) {
                    if (byte != 127) continue;
                    glyphs.insert(glyphs.begin(), Glyph('\t', PaletteIndex::Default));
                } else {
                    if (byte == 0 || byte >= 128) continue;
                    unsigned int taken = byte == 127 ? '\t' : ' ';
                    // Takes away as many leading blanks as were recorded. Once the line is empty
                    // or starts with something else, the remaining rounds do nothing.
                    for (int n = byte == 127 ? 1 : byte; n > 0; --n)
                        if (!glyphs.empty() && glyphs.front().character == taken) glyphs.erase(glyphs.begin());
                }
                onChanged({line, 0}, {line, 0}, 1);
            }
            break;
        }
    }
    cursorState = record.stateAfter;
    bringCursorIntoView();
    onModified();
}
