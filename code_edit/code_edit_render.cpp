// One frame of the widget on an SDL renderer: input first, then the
// visible lines with SDL2_gfx's boxes and bitmap-font strings.
#include <SDL2_gfxPrimitives.h>

#include <algorithm>
#include <cmath>

#include "code_edit.h"
#include "code_edit_clipper.h"
#include "code_edit_runs.h"

namespace {

// SDL2_gfx takes 16-bit coordinates.
Sint16 px(float v) { return static_cast<Sint16>(static_cast<int>(v)); }

struct Areas {
    SDL_Rect widget;
    SDL_Rect text;
};

// Drawing state shared by every widget of the process: the run of glyphs
// being collected, the cursor blink's clock and the formatted line number.
std::string& runBuffer() {
    static std::string buffer;
    return buffer;
}
long long blinkStart = 0;

thread_local Areas frameAreas;

}  // namespace

// Input runs before colouring and drawing, so an edit made by a key shows in the same frame. The
// cell size and gutter width are set first because the text area and the line drawing are computed
// from them.
void CodeEdit::render(void* target) {
    auto* renderer = static_cast<SDL_Renderer*>(target);
    SDL_Rect widget{static_cast<int>(widgetPos.x), static_cast<int>(widgetPos.y), static_cast<int>(widgetSize.x),
                    static_cast<int>(widgetSize.y)};
    Clipper clip(renderer, widget);
    RenderingScope frame(*this);
    cellSize[0] = characterSize.x;
    cellSize[1] = characterSize.y + lineGap;
    setGutterForLineCount();
    int gutterPixels = static_cast<int>(gutterWidth * cellSize[0]);
    frameAreas = {widget, {widget.x + gutterPixels, widget.y, widget.w - gutterPixels, widget.h}};
    if (widgetFocused) {
        reportHover();
        handleKeys();
    }
    if (widgetHoverable && isWidgetHovered()) handleMouse();
    colorizeInternal();
    drawLines(renderer);
    // drawLines has just refreshed contentSize, so a view left too far right is pulled back here;
    // the lines of this frame are already drawn with the old offset.
    if (scrollX > contentSize.x - widgetSize.x) setScrollX(contentSize.x - widgetSize.x);
    // Serves a scroll request stored outside rendering. It is cleared afterwards so that it acts
    // once, and the widget takes the focus with it.
    if (cursorScrollRequest != 0) {
        scrollToCursor(cursorScrollRequest == -1);
        widgetFocused = true;
        cursorScrollRequest = 0;
    }
}

void CodeEdit::reportHover() {
    bool hovered = widgetHoverable && isWidgetHovered();
    if (hovered == lastHovered) return;
    if (mouseCursorChangedHandler) mouseCursorChangedHandler(hovered);
    lastHovered = hovered;
}

void CodeEdit::drawLines(void* renderer) {
    int widest = gutterWidth;
    int count = getTotalLines();
    // With scrollY 50, cells 16 high and a widget 100 high, first is 3 and last is 3 + 7 = 10, or
    // the final line if that comes earlier.
    int first = static_cast<int>(std::floor(scrollY / cellSize[1]));
    int last = std::max(0, std::min(first + static_cast<int>(std::ceil(widgetSize.y / cellSize[1])), count - 1));
    if (count > 0)
        for (int i = first; i <= last; ++i) drawLine(renderer, i, widest);
    // Only the drawn lines have raised widest, so the content width follows the visible lines and
    // can change on a vertical scroll. One spare cell is added at the right.
    contentSize = {(widest + 1) * cellSize[0], count * cellSize[1]};
}

void CodeEdit::drawLine(void* target, int i, int& widest) {
    auto* renderer = static_cast<SDL_Renderer*>(target);
    const Line& line = textLines[i];
    float y = cellSize[1] * i + (widgetPos.y - scrollY);
    float x0 = widgetPos.x - scrollX;
    // Box corners are inclusive, so the box stops one pixel short of the next line; overlapping
    // rows would blend a translucent colour twice.
    float bottom = y + cellSize[1] - 1;
    int s0 = 0, s1 = 0;
    bool selected = selectionCells(i, s0, s1);
    {
        Clipper text(renderer, frameAreas.text);
        if (selected)
            boxColor(renderer, px(x0 + (gutterWidth + s0) * cellSize[0]), px(y), px(x0 + (gutterWidth + s1) * cellSize[0]),
                     px(bottom), colour(PaletteIndex::Selection));
        float right = widgetPos.x + widgetSize.x + scrollX;
        // Marker keys are 1-based, hence i + 1. A line with both marks gets both boxes, the error
        // one on top.
        if (breakpoints.count(i + 1))
            boxColor(renderer, px(widgetPos.x), px(y), px(right), px(bottom), colour(PaletteIndex::Breakpoint));
        if (errorMarkers.count(i + 1))
            boxColor(renderer, px(widgetPos.x), px(y), px(right), px(bottom), colour(PaletteIndex::ErrorMarker));
    }
    static char buf[16];
    formatLineNumber(buf, i);
    stringColor(renderer, px(widgetPos.x), px(y), buf, colour(PaletteIndex::LineNumber));
    // changeMarkSlot indexes its table by state - 1, so a Clear line must not reach it.
    if (line.state != LineState::Clear) {
        // The mark fills the left half of the gutter's last cell: with 6 gutter cells of 8 pixels
        // it spans 40 to 44 from the widget's left edge.
        float mx = widgetPos.x + (gutterWidth - 1) * cellSize[0];
        boxColor(renderer, px(mx), px(y), px(mx + 0.5f * cellSize[0]), px(bottom), colour(changeMarkSlot(line.state)));
    }
    // Drawn before the text so that the glyphs stay on top of the line fill and the cursor.
    if (i == cursorState.cursor.line) drawCursor(renderer, y);
    drawText(renderer, i, y);
    widest = std::max(widest, gutterWidth + lineEndColumn(i));
}

void CodeEdit::drawCursor(void* target, float y) {
    auto* renderer = static_cast<SDL_Renderer*>(target);
    if (!hasSelection()) {
        Sint16 left = px(widgetPos.x), right = px(widgetPos.x + widgetSize.x);
        boxColor(renderer, left, px(y), right, px(y + cellSize[1] - 1),
                 colour(widgetFocused ? PaletteIndex::CurrentLineFill : PaletteIndex::CurrentLineFillInactive));
        rectangleColor(renderer, left, px(y), right, px(y + cellSize[1]), colour(PaletteIndex::CurrentLineEdge));
    }
    if (!widgetFocused) return;
    long long now = clock(true) / 1'000'000;
    if (blinkStart == 0) blinkStart = now;
    long long elapsed = now - blinkStart;
    // Hidden up to 400, shown above that, restarted past 800: at 300 there is no cursor, at 600
    // there is one, and at 900 it is drawn once more before the cycle begins again.
    if (elapsed > 400) {
        Clipper text(renderer, frameAreas.text);
        float x = widgetPos.x - scrollX +
                  (gutterWidth + textDistanceToLineStart(getActualCursorCoordinates())) * cellSize[0];
        boxColor(renderer, px(x), px(y), px(x + (overwrite ? cellSize[0] : 1.0f)), px(y + cellSize[1] - 1),
                 colour(PaletteIndex::Cursor));
    }
    if (elapsed > 800) blinkStart = now;
}

// Only glyphs whose cells meet the text area are drawn: a run far to the
// right of the view would wrap SDL2_gfx's 16-bit x into it.
void CodeEdit::drawText(void* target, int i, float y) {
    auto* renderer = static_cast<SDL_Renderer*>(target);
    const Line& line = textLines[i];
    if (line.glyphs.empty()) return;
    Clipper text(renderer, frameAreas.text);
    // Screen x of display column 0, which moves left of the text area once scrollX is above zero.
    float start = widgetPos.x - scrollX + gutterWidth * cellSize[0];
    float viewLeft = static_cast<float>(frameAreas.text.x);
    float viewRight = viewLeft + static_cast<float>(frameAreas.text.w);
    forEachVisibleRun(*this, line, start, cellSize[0], viewLeft, viewRight, runBuffer(),
                      [&](float x, uint8_t slot, const std::string& run) {
                          stringColor(renderer, px(x), px(y), run.c_str(), palette[slot]);
                      });
}
