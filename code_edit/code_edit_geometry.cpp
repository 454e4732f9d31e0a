// Text positions to pixels and back. A cell of zero size (before the first
// frame, or from a zero character size) places everything at (0, 0),
// scrolls nothing and makes pages empty.
#include <algorithm>
#include <cmath>

#include "code_edit.h"

CodeEdit::Coordinates CodeEdit::screenPosToCoordinates(const Vec2& point) const {
    return coordinatesAt(point.x - (widgetPos.x - scrollX), point.y - (widgetPos.y - scrollY));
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
