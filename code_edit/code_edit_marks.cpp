// Change marks, the save point, markers that follow their lines, and the
// handlers the host hears through.
#include <algorithm>

#include "code_edit_model.h"

void CodeEditModel::onChanged(const Coordinates& a, const Coordinates& b, int undoing) {
    int first = std::min(a.line, b.line);
    int last = std::max(a.line, b.line);
    if (first >= getTotalLines()) return;
    bool reverted = undoing != 0 && savedUndoPosition == undoPosition;
    for (int line = std::max(0, first); line <= last && line < getTotalLines(); ++line) {
        if (reverted) textLines[line].revert();
        else textLines[line].change();
    }
}

void CodeEditModel::setChangesSaved() {
    savedUndoPosition = undoPosition;
    for (Line& line : textLines)
        if (line.state == CodeEditLineState::Changed || line.state == CodeEditLineState::Reverted) line.save();
}

void CodeEditModel::setChangesCleared() {
    for (Line& line : textLines) line.clear();
}

void CodeEditModel::onModified() const {
    if (modifiedHandler) modifiedHandler();
}

namespace {

// Marker keys are 1-based line numbers: key k stands for line index k - 1.
// newKey answers the key after the change, or 0 when the line went away.
template <class NewKey>
void reKey(std::map<int, std::string>& markers, std::unordered_set<int>& breakpoints, NewKey newKey) {
    std::map<int, std::string> movedMarkers;
    for (auto& [key, message] : markers)
        if (int moved = newKey(key)) movedMarkers.emplace(moved, std::move(message));
    markers = std::move(movedMarkers);
    std::unordered_set<int> movedBreakpoints;
    for (int key : breakpoints)
        if (int moved = newKey(key)) movedBreakpoints.insert(moved);
    breakpoints = std::move(movedBreakpoints);
}

}  // namespace

CodeEditLine& CodeEditModel::insertLine(int index) {
    reKey(errorMarkers, breakpoints, [index](int key) { return key > index ? key + 1 : key; });
    return *textLines.insert(textLines.begin() + index, Line{});
}

void CodeEditModel::removeLine(int index) { removeLine(index, index + 1); }

void CodeEditModel::removeLine(int start, int end) {
    if (end <= start) return;
    int removed = end - start;
    reKey(errorMarkers, breakpoints, [start, end, removed](int key) {
        if (key <= start) return key;
        return key > end ? key - removed : 0;
    });
    textLines.erase(textLines.begin() + start, textLines.begin() + end);
}
