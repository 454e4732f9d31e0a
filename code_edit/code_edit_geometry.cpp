// Text positions to pixels and back. A cell of zero size (before the first
// frame, or from a zero character size) places everything at (0, 0),
// scrolls nothing and makes pages empty.
#include <algorithm>
#include <cmath>

#include "code_edit.h"

namespace {

int nextDisplayColumn(const CodeEdit& edit, const CodeEditGlyph& glyph, int column, int tabWidth) {
    if (glyph.character == '\t') return (column / tabWidth + 1) * tabWidth;
    if (glyph.character >= 256) return column + edit.getCharacterWidth(glyph);
    return column + 1;
}

}  // namespace

int CodeEdit::textDistanceToLineStart(const Coordinates& position) const {
    const auto& glyphs = textLines[position.line].glyphs;
    int end = std::min(position.column, static_cast<int>(glyphs.size()));
    int d = 0;
    for (int i = 0; i < end; ++i) d = nextDisplayColumn(*this, glyphs[i], d, tabWidth);
    return d;
}

CodeEdit::Coordinates CodeEdit::screenPosToCoordinates(const Vec2& point) const {
    if (cellIsEmpty()) return Coordinates(0, 0);
    int line = std::max(0, static_cast<int>(std::floor((point.y - (widgetPos.y - scrollY)) / cellSize[1])));
    if (line >= getTotalLines()) return Coordinates(line, 0);
    int target = std::max(0, static_cast<int>(std::floor((point.x - (widgetPos.x - scrollX)) / cellSize[0])) - gutterWidth);
    if (target == 0) return Coordinates(line, 0);
    const auto& glyphs = textLines[line].glyphs;
    int d = 0;
    for (int i = 0; i < static_cast<int>(glyphs.size());) {
        d = nextDisplayColumn(*this, glyphs[i], d, tabWidth);
        ++i;
        if (d >= target || i == static_cast<int>(glyphs.size())) return Coordinates(line, i);
    }
    return Coordinates(line, 0);
}

void CodeEdit::scrollToCursor(bool toTop) {
    if (cellIsEmpty() || textLines.empty()) return;
    float top = std::ceil(scrollY / cellSize[1]);
    float bottom = std::ceil((scrollY + widgetSize.y) / cellSize[1]);
    int left = static_cast<int>(std::ceil(scrollX / cellSize[0]));
    float right = std::ceil((scrollX + widgetSize.x) / cellSize[0]);
    Coordinates pos = sanitizeCoordinates(cursorState.cursor);
    int len = textDistanceToLineStart(pos);
    if (toTop || pos.line <= top) setScrollY((pos.line - 1) * cellSize[1]);
    else if (pos.line >= bottom) setScrollY((pos.line + 1) * cellSize[1] - widgetSize.y);
    if (len < left) setScrollX(len * cellSize[0]);
    else if (len >= right - gutterWidth) setScrollX((len + gutterWidth + 1) * cellSize[0] - widgetSize.x);
}

int CodeEdit::getPageSize() const {
    if (cellIsEmpty()) return 0;
    return static_cast<int>(std::floor((widgetSize.y - 20.0f) / cellSize[1]));
}
