// The line layout both faces draw by: display columns, the position under a
// point, the gutter, the selection's cells and the change marks.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "code_edit_model.h"

namespace {

int nextDisplayColumn(const CodeEditModel& edit, const CodeEditHooks& hooks, const CodeEditGlyph& glyph, int column,
                      int tabWidth) {
    if (glyph.character == '\t') return (column / tabWidth + 1) * tabWidth;
    if (glyph.character >= 256) return column + hooks.characterWidth(edit, glyph);
    return column + 1;
}

// Whole cells from the origin, none for a point before it, and no more than
// an int holds: the GUI reports an absent mouse at -FLT_MAX.
int cellsFrom(float offset, float cell) {
    float cells = std::floor(offset / cell);
    if (!(cells > 0.0f)) return 0;
    return cells >= 1e9f ? 1'000'000'000 : static_cast<int>(cells);
}

}  // namespace

int CodeEditModel::textDistanceToLineStart(const Coordinates& position) const {
    const auto& glyphs = textLines[position.line].glyphs;
    int end = std::min(position.column, static_cast<int>(glyphs.size()));
    int d = 0;
    for (int i = 0; i < end; ++i) d = nextDisplayColumn(*this, hooks, glyphs[i], d, tabWidth);
    return d;
}

// A point on a glyph's cell gives the column before that glyph; the line
// is not clamped to the text.
CodeEditCoordinates CodeEditModel::coordinatesAt(float x, float y) const {
    if (cellIsEmpty()) return Coordinates(0, 0);
    int line = cellsFrom(y, cellSize[1]);
    if (line >= getTotalLines()) return Coordinates(line, 0);
    int target = std::max(0, cellsFrom(x, cellSize[0]) - gutterWidth);
    if (target == 0) return Coordinates(line, 0);
    const auto& glyphs = textLines[line].glyphs;
    int count = static_cast<int>(glyphs.size());
    int d = 0;
    for (int i = 0; i < count;) {
        d = nextDisplayColumn(*this, hooks, glyphs[i], d, tabWidth);
        ++i;
        if (d >= target || i == count) return Coordinates(line, i);
    }
    return Coordinates(line, 0);
}

void CodeEditModel::setGutterForLineCount() {
    int lines = getTotalLines();
    gutterWidth = lines >= 10000 ? 8 : lines >= 1000 ? 7 : 6;
}

void CodeEditModel::formatLineNumber(char (&out)[16], int index) const {
    std::snprintf(out, sizeof out, gutterWidth == 6 ? "%4d" : gutterWidth == 7 ? "%5d" : "%6d", index + 1);
}

bool CodeEditModel::selectionCells(int i, int& s0, int& s1) const {
    int glyphCount = static_cast<int>(textLines[i].glyphs.size());
    const Coordinates& from = cursorState.selectionStart;
    const Coordinates& to = cursorState.selectionEnd;
    s0 = from.line == i ? (from.column > glyphCount ? -1 : from.column == 0 ? 0 : textDistanceToLineStart(from))
         : from.line < i ? 0
                         : -1;
    s1 = -1;
    if (!(to.line < i || (to.line == i && to.column == 0))) {
        Coordinates end = std::min(to, Coordinates(i, glyphCount));
        s1 = textDistanceToLineStart(end) + (to.line > i ? 1 : 0);
    }
    return s0 != -1 && s1 != -1 && s0 < s1;
}

CodeEditPaletteIndex CodeEditModel::changeMarkSlot(CodeEditLineState state) {
    static const PaletteIndex marks[] = {PaletteIndex::ChangedLine, PaletteIndex::SavedLine, PaletteIndex::RevertedLine};
    return marks[static_cast<int>(state) - 1];
}
