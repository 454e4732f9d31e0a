#pragma once
// The runs of one colour a line's text is drawn in, by both faces. Only the
// glyphs whose cells meet the visible span [viewLeft, viewRight) are
// collected: a line far wider than the view costs only what is shown.
#include <string>

#include "code_edit_model.h"

// draw(x, slot, text) for each run, x being the run's left edge.
template <class Draw>
void forEachVisibleRun(const CodeEditModel& edit, const CodeEditLine& line, float start, float cell, float viewLeft,
                       float viewRight, std::string& buffer, Draw draw) {
    static std::string scratch;
    buffer.clear();
    uint8_t runSlot = 0;
    int runColumn = 0;
    int column = 0;
    auto flush = [&] {
        if (buffer.empty()) return;
        draw(start + runColumn * cell, runSlot, buffer);
        buffer.clear();
    };
    for (const CodeEditGlyph& glyph : line.glyphs) {
        uint8_t slot = glyph.commentFlag ? static_cast<uint8_t>(CodeEditPaletteIndex::MultiLineComment) : glyph.paletteIndex;
        int before = column;
        int width = 0;
        scratch.clear();
        column = edit.appendBuffer(scratch, glyph, column, width);
        if (start + before * cell >= viewRight) break;
        if (start + column * cell <= viewLeft) continue;
        if (!buffer.empty() && slot != runSlot) flush();
        if (buffer.empty()) {
            runSlot = slot;
            runColumn = before;
        }
        buffer += scratch;
    }
    flush();
}
