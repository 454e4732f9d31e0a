// The cursor, the selection with its anchors, the moves and the words
// (runs of one colour).
#include <algorithm>

#include "code_edit_model.h"

// While rendering, the hook scrolls at once; otherwise the wish is left in cursorScrollRequest, -1
// for the top and 1 for plain visibility.
void CodeEditModel::ensureCursorVisible(bool toTop) {
    if (rendering && hooks.scrollToCursor) hooks.scrollToCursor(*this, toTop);
    else cursorScrollRequest = toTop ? -1 : 1;
}

void CodeEditModel::bringCursorIntoView() { ensureCursorVisible(false); }

void CodeEditModel::setCursorPosition(const Coordinates& position) {
    // The line always names a line of the text; a column past the line's
    // end stays, as the column the vertical moves remember.
    Coordinates kept(std::clamp(position.line, 0, std::max(0, getTotalLines() - 1)), std::max(0, position.column));
    if (kept == cursorState.cursor) return;
    cursorState.cursor = kept;
    bringCursorIntoView();
}

void CodeEditModel::getSelection(Coordinates& start, Coordinates& end) const {
    start = cursorState.selectionStart;
    end = cursorState.selectionEnd;
}

int CodeEditModel::getSelectionLines() const {
    if (!hasSelection()) return 0;
    return cursorState.selectionEnd.line - cursorState.selectionStart.line + 1;
}

void CodeEditModel::setSelectionStart(const Coordinates& position) {
    cursorState.selectionStart = sanitizeCoordinates(position);
    if (cursorState.selectionStart > cursorState.selectionEnd)
        std::swap(cursorState.selectionStart, cursorState.selectionEnd);
}

void CodeEditModel::setSelectionEnd(const Coordinates& position) {
    cursorState.selectionEnd = sanitizeCoordinates(position);
    if (cursorState.selectionStart > cursorState.selectionEnd)
        std::swap(cursorState.selectionStart, cursorState.selectionEnd);
}

// The ends may come in either order. With byWord both are widened to the limits of their words.
void CodeEditModel::setSelection(const Coordinates& start, const Coordinates& end, bool byWord) {
    Coordinates& first = cursorState.selectionStart;
    Coordinates& last = cursorState.selectionEnd;
    first = sanitizeCoordinates(start);
    last = sanitizeCoordinates(end);
    if (last < first) std::swap(first, last);
    if (byWord) {
        first = findWordStart(first);
        // An end already on a boundary stays. In "int x", with both words coloured unlike the
        // blank, an end at 1 goes to 3 and an end at 3 stays, where findWordEnd would carry it to
        // 4.
        if (!isOnWordBoundary(last)) last = findWordEnd(findWordStart(last));
    }
}

void CodeEditModel::selectAll() { setSelection({0, 0}, {getTotalLines(), 0}); }

void CodeEditModel::selectWordUnderCursor() {
    Coordinates p = getCursorPosition();
    setSelection(findWordStart(p), findWordEnd(p));
}

// Carries the selection along with a cursor moving back. With anchors 5 and 9, a cursor going from
// 5 to 4 gives 4 and 9, and one going from 9 to 8 gives 5 and 8. A cursor at neither starts a new
// selection from its old place. The anchors may cross; setSelection puts the selection's ends in
// order.
void CodeEditModel::setAnchorsTowardsStart(const Coordinates& old, const Coordinates& now) {
    if (old == anchorStart) {
        anchorStart = now;
    } else if (old != anchorEnd) {
        anchorEnd = old;
        anchorStart = now;
    } else {
        anchorEnd = now;
    }
}

// The end is tested first here, so when both anchors lie at the cursor the selection grows at its
// end and the start stays put.
void CodeEditModel::setAnchorsTowardsEnd(const Coordinates& old, const Coordinates& now) {
    if (old == anchorEnd) {
        anchorEnd = now;
    } else if (old == anchorStart) {
        anchorStart = now;
    } else {
        anchorStart = old;
        anchorEnd = now;
    }
}

// The column is kept even where the new line is shorter, so a cursor at column 20 passes a line of
// 5 and is back at 20 on the next long one.
void CodeEditModel::moveUp(int amount, bool select) {
    Coordinates old = cursorState.cursor;
    Coordinates now(std::max(0, old.line - amount), old.column);
    if (now == old) return;
    cursorState.cursor = now;
    if (select) setAnchorsTowardsStart(old, now);
    else anchorStart = anchorEnd = now;
    setSelection(anchorStart, anchorEnd);
    bringCursorIntoView();
}

void CodeEditModel::moveDown(int amount, bool select) {
    Coordinates old = cursorState.cursor;
    Coordinates now(std::clamp(old.line + amount, 0, std::max(0, getTotalLines() - 1)), old.column);
    if (now == old) return;
    cursorState.cursor = now;
    if (select) setAnchorsTowardsEnd(old, now);
    else anchorStart = anchorEnd = now;
    setSelection(anchorStart, anchorEnd);
    bringCursorIntoView();
}

// Passing a line's start takes one step of amount and lands at the end of the line above. At the
// start of the text there is no early return, so without select the selection is still dropped.
void CodeEditModel::moveLeft(int amount, bool select, bool byWord) {
    if (textLines.empty()) return;
    Coordinates old = cursorState.cursor;
    Coordinates now = getActualCursorCoordinates();
    for (; amount > 0; --amount) {
        if (now.column > 0) {
            // The step back comes first: from a word's start, findWordStart alone would return the
            // same place.
            --now.column;
            if (byWord) now = findWordStart(now);
        } else if (now.line > 0) {
            --now.line;
            now.column = getColumnsAt(now.line);
        }
    }
    cursorState.cursor = now;
    if (select) setAnchorsTowardsStart(old, now);
    else anchorStart = anchorEnd = now;
    setSelection(anchorStart, anchorEnd, select && byWord);
    bringCursorIntoView();
}

void CodeEditModel::moveRight(int amount, bool select, bool byWord) {
    if (textLines.empty()) return;
    Coordinates old = cursorState.cursor;
    Coordinates now = old;
    for (; amount > 0; --amount) {
        // A column remembered past the line's end counts as the end, so the next step goes to the
        // line below.
        if (now.column < getColumnsAt(now.line)) {
            // In "int x" coloured as three runs, a word move from 0 steps to 1 and ends at 3; from
            // 3 it steps over the blank to 4 and ends at 5.
            ++now.column;
            if (byWord) now = findWordEnd(now);
        } else if (now.line + 1 < getTotalLines()) {
            now = {now.line + 1, 0};
        }
    }
    cursorState.cursor = now;
    // On the last line the cursor may still lie past the end, so the anchor takes the sanitized
    // position.
    if (select) setAnchorsTowardsEnd(old, sanitizeCoordinates(now));
    else anchorStart = anchorEnd = now;
    setSelection(anchorStart, anchorEnd, select && byWord);
    bringCursorIntoView();
}

void CodeEditModel::moveTop(bool select) {
    Coordinates old = cursorState.cursor;
    Coordinates now(0, 0);
    if (now == old) return;
    cursorState.cursor = now;
    bringCursorIntoView();
    anchorStart = now;
    anchorEnd = select ? old : now;
    setSelection(anchorStart, anchorEnd);
}

// Unlike moveTop, this goes on when the cursor is already there, so without select the selection
// still becomes empty.
void CodeEditModel::moveBottom(bool select) {
    Coordinates old = cursorState.cursor;
    int last = std::max(0, getTotalLines() - 1);
    Coordinates now(last, getColumnsAt(last));
    if (now != old) {
        cursorState.cursor = now;
        bringCursorIntoView();
    }
    anchorStart = select ? sanitizeCoordinates(old) : now;
    anchorEnd = now;
    setSelection(anchorStart, anchorEnd);
}

void CodeEditModel::moveHome(bool select) {
    Coordinates old = cursorState.cursor;
    Coordinates now(old.line, 0);
    if (now == old) return;
    cursorState.cursor = now;
    bringCursorIntoView();
    if (!select) {
        anchorStart = anchorEnd = now;
    } else if (old == anchorStart) {
        anchorStart = now;
    } else if (old == anchorEnd) {
        // With anchors at columns 3 and 9 and the cursor at 9, the end goes to 0 and setSelection
        // orders the result as 0 to 3.
        anchorEnd = now;
    } else {
        anchorStart = now;
        anchorEnd = old;
    }
    setSelection(anchorStart, anchorEnd);
}

void CodeEditModel::moveEnd(bool select) {
    Coordinates old = cursorState.cursor;
    Coordinates now(old.line, getColumnsAt(old.line));
    if (now == old) return;
    cursorState.cursor = now;
    bringCursorIntoView();
    if (select) setAnchorsTowardsEnd(old, now);
    else anchorStart = anchorEnd = now;
    setSelection(anchorStart, anchorEnd);
}

namespace {

// Does no bounds check; callers make sure that the line and column name a glyph.
int colourAt(const std::vector<CodeEditLine>& lines, const CodeEditCoordinates& p, int column) {
    return lines[p.line].glyphs[column].paletteIndex;
}

}  // namespace

bool CodeEditModel::isOnWordBoundary(const Coordinates& p) const {
    if (p.line < 0 || p.line >= getTotalLines() || p.column <= 0 || p.column >= getColumnsAt(p.line)) return true;
    return colourAt(textLines, p, p.column - 1) != colourAt(textLines, p, p.column);
}

// Word limits follow paletteIndex, so a line whose glyphs share one colour is one word. A place at
// a run's start, in column 0 or at the line's end comes back unchanged.
CodeEditCoordinates CodeEditModel::findWordStart(const Coordinates& p) const {
    if (p.line < 0 || p.line >= getTotalLines() || p.column >= getColumnsAt(p.line) || p.column < 1) return p;
    int colour = colourAt(textLines, p, p.column);
    if (colour != colourAt(textLines, p, p.column - 1)) return p;
    int k = p.column - 1;
    while (k > 0 && colourAt(textLines, p, k - 1) == colour) --k;
    return {p.line, k};
}

// The column returned is one past the run, so it serves as an exclusive end.
CodeEditCoordinates CodeEditModel::findWordEnd(const Coordinates& p) const {
    if (p.line < 0 || p.line >= getTotalLines() || p.column < 0 || p.column >= getColumnsAt(p.line)) return p;
    int colour = colourAt(textLines, p, p.column);
    int k = p.column + 1;
    while (k < getColumnsAt(p.line) && colourAt(textLines, p, k) == colour) ++k;
    return {p.line, k};
}

std::string CodeEditModel::getWordAt(const Coordinates& p) const {
    std::string word;
    if (p.line < 0 || p.line >= getTotalLines()) return word;
    Coordinates start = findWordStart(p);
    Coordinates end = findWordEnd(p);
    for (int k = std::max(0, start.column); k < end.column && k < getColumnsAt(p.line); ++k)
        textLines[p.line].glyphs[k].appendBytes(word);
    return word;
}

// Reads the glyph left of the cursor: column 5 gives glyph 4. At column 0 there is none and the
// result is 0.
unsigned int CodeEditModel::getCharUnderCursor() const {
    Coordinates p = getCursorPosition();
    if (p.column <= 0) return 0;
    return textLines[p.line].glyphs[p.column - 1].character;
}
