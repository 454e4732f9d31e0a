// One GUI frame of the twin: a child window whose keys, mouse and typed
// characters come from Dear ImGui, drawn on its draw list by the line
// layout CodeEdit draws by.
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "code_edit_runs.h"
#include "imgui_code_edit.h"

namespace ImGui {

namespace {

// Drawing state shared by every twin of the process: the run of glyphs
// being collected and the cursor blink's clock.
std::string& runBuffer() {
    static std::string buffer;
    return buffer;
}
long long blinkStart = 0;

long long systemMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

constexpr ImGuiWindowFlags childFlags =
    ImGuiWindowFlags_NoMove | ImGuiWindowFlags_AlwaysVerticalScrollbar | ImGuiWindowFlags_AlwaysHorizontalScrollbar;

}  // namespace

void ImCodeEdit::Render(const char* title, const ImVec2& size, bool border) {
    RenderingScope frame(*this);
    ImGuiIO& io = GetIO();
    ImFont* f = currentFont();
    float scale = io.FontGlobalScale;
    cellSize[0] = f->GetCharAdvance('X') * scale;
    cellSize[1] = (f->FontSize + lineGap) * scale;
    setGutterForLineCount();
    PushStyleColor(ImGuiCol_ChildBg, ColorConvertU32ToFloat4(colour(PaletteIndex::Background)));
    PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0.0f, 0.0f));
    BeginChild(title, size, border, childFlags);
    PushAllowKeyboardFocus(true);
    CodeEditModifiers keys{io.KeyShift, io.KeyCtrl, io.KeyAlt};
    bool focused = IsWindowFocused();
    if (focused) {
        ImVec2 pos = GetWindowPos();
        if (IsMouseHoveringRect(pos, ImVec2(pos.x + GetWindowWidth(), pos.y + GetWindowHeight())))
            SetMouseCursor(ImGuiMouseCursor_TextInput);
        io.WantCaptureKeyboard = true;
        io.WantTextInput = true;
        handleKeys(keys);
    }
    if (IsWindowHovered()) handleMouse(keys);
    colorizeInternal();
    drawLines(focused);
    if (cursorScrollRequest != 0) {
        scrollToCursor(cursorScrollRequest == -1);
        SetWindowFocus();
        cursorScrollRequest = 0;
    }
    PopAllowKeyboardFocus();
    EndChild();
    PopStyleVar();
    PopStyleColor();
}

// Unlike CodeEdit's, Return breaks the line whatever Alt, and a read-only
// twin leaves the GUI's typed characters alone.
void ImCodeEdit::handleKeys(const CodeEditModifiers& keys) {
    bool navigated = runShortcutKeys(keys);
    if (readonly) return;
    runEditingKeys(keys, navigated, false);
    const ImVector<ImWchar>& typed = GetIO().InputQueueCharacters;
    for (int i = 0; i < typed.Size && typed[i] != 0; ++i) enterTypedUnit(static_cast<char16_t>(typed[i]));
}

void ImCodeEdit::handleMouse(const CodeEditModifiers& keys) {
    CodeEditMouse mouse{IsMouseClicked(0), IsMouseDoubleClicked(0), IsMouseDragging(0), IsMouseDown(0)};
    Coordinates p = sanitizeCoordinates(ScreenPosToCoordinates(GetMousePos()));
    if (runMouse(p, mouse, keys)) GetIO().WantCaptureMouse = true;
}

// Only the lines that meet the window are drawn; an invisible item of the
// text's size gives the child window its scrollable extent.
void ImCodeEdit::drawLines(bool focused) {
    ImDrawList* list = GetWindowDrawList();
    origin = GetCursorScreenPos();
    int count = getTotalLines();
    int widest = gutterWidth;
    if (count > 0 && !cellIsEmpty()) {
        float scrollY = GetScrollY();
        int first = static_cast<int>(std::floor(scrollY / cellSize[1]));
        int last = std::max(
            0, std::min(static_cast<int>(std::ceil((scrollY + GetWindowContentRegionMax().y) / cellSize[1])), count - 1));
        for (int i = first; i <= last; ++i) drawLine(list, i, focused, widest);
    }
    showIdentifierTooltip();
    Dummy(ImVec2((widest + 2) * cellSize[0], count * cellSize[1]));
}

void ImCodeEdit::drawLine(ImDrawList* list, int i, bool focused, int& widest) {
    const Line& line = textLines[i];
    float y = origin.y + i * cellSize[1];
    float scrollX = GetScrollX();
    ImVec2 from(origin.x + scrollX, y);
    ImVec2 to(origin.x + GetWindowContentRegionMax().x + 2 * scrollX, y + cellSize[1]);
    int s0 = 0, s1 = 0;
    if (selectionCells(i, s0, s1))
        list->AddRectFilled(ImVec2(origin.x + (gutterWidth + s0) * cellSize[0], y),
                            ImVec2(origin.x + (gutterWidth + s1) * cellSize[0], y + cellSize[1]),
                            colour(PaletteIndex::Selection));
    drawMarkers(list, i, from, to);
    static char buf[16];
    formatLineNumber(buf, i);
    ImFont* f = currentFont();
    list->AddText(f, f->FontSize * GetIO().FontGlobalScale, ImVec2(origin.x, y), colour(PaletteIndex::LineNumber), buf);
    if (line.state != LineState::Clear) {
        float x = origin.x + (gutterWidth - 1) * cellSize[0];
        list->AddRectFilled(ImVec2(x, y), ImVec2(x + 0.5f * cellSize[0], y + cellSize[1]),
                            colour(changeMarkSlot(line.state)));
    }
    if (i == cursorState.cursor.line) drawCursor(list, focused, from, to);
    drawText(list, i, y);
    widest = std::max(widest, gutterWidth + lineEndColumn(i));
}

// The breakpoint first, the error over it; hovering the error shows its
// message.
void ImCodeEdit::drawMarkers(ImDrawList* list, int i, const ImVec2& from, const ImVec2& to) {
    if (breakpoints.count(i + 1)) list->AddRectFilled(from, to, colour(PaletteIndex::Breakpoint));
    auto error = errorMarkers.find(i + 1);
    if (error == errorMarkers.end()) return;
    list->AddRectFilled(from, to, colour(PaletteIndex::ErrorMarker));
    if (!tooltipEnabled || !IsMouseHoveringRect(from, to)) return;
    BeginTooltip();
    PushStyleColor(ImGuiCol_Text, ImVec4(1.0f, 0.2f, 0.2f, 1.0f));
    Text("Error at line %d:", error->first);
    PopStyleColor();
    Separator();
    PushStyleColor(ImGuiCol_Text, ImVec4(1.0f, 1.0f, 0.2f, 1.0f));
    Text("%s", error->second.c_str());
    PopStyleColor();
    EndTooltip();
}

// The cursor is hidden for the first 400 ms of every 800 ms and shown for
// the rest; the input method is placed at it on every focused frame.
void ImCodeEdit::drawCursor(ImDrawList* list, bool focused, const ImVec2& from, const ImVec2& to) {
    if (!hasSelection()) {
        list->AddRectFilled(from, to,
                            colour(focused ? PaletteIndex::CurrentLineFill : PaletteIndex::CurrentLineFillInactive));
        list->AddRect(from, to, colour(PaletteIndex::CurrentLineEdge), 1.0f, 0, 1.0f);
    }
    if (!focused) return;
    long long now = systemMilliseconds();
    if (blinkStart == 0) blinkStart = now;
    long long elapsed = now - blinkStart;
    float x = origin.x + (gutterWidth + textDistanceToLineStart(getActualCursorCoordinates())) * cellSize[0];
    if (elapsed > 400)
        list->AddRectFilled(ImVec2(x, from.y), ImVec2(x + (overwrite ? cellSize[0] : 1.0f), to.y),
                            colour(PaletteIndex::Cursor));
    if (elapsed > 800) blinkStart = now;
    GetCurrentContext()->PlatformImePos = ImVec2(x, from.y);
}

// Only the glyphs inside the window's clip rectangle are handed to the
// draw list: a very long line costs what is shown of it.
void ImCodeEdit::drawText(ImDrawList* list, int i, float y) {
    const Line& line = textLines[i];
    if (line.glyphs.empty()) return;
    ImFont* f = currentFont();
    float fontSize = f->FontSize * GetIO().FontGlobalScale;
    float start = origin.x + gutterWidth * cellSize[0];
    forEachVisibleRun(*this, line, start, cellSize[0], list->GetClipRectMin().x, list->GetClipRectMax().x, runBuffer(),
                      [&](float x, uint8_t slot, const std::string& run) {
                          list->AddText(f, fontSize, ImVec2(x, y), palette[slot], run.data(), run.data() + run.size());
                      });
}

// The declaration of a known identifier under the mouse, wherever the mouse
// is.
void ImCodeEdit::showIdentifierTooltip() const {
    if (!tooltipEnabled) return;
    std::string word = GetWordAt(ScreenPosToCoordinates(GetMousePos()));
    if (word.empty()) return;
    auto declared = [&word](const auto& table) -> const std::string* {
        auto entry = table.find(word);
        return entry == table.end() || entry->second.declaration.empty() ? nullptr : &entry->second.declaration;
    };
    const std::string* declaration = declared(languageDefinition.identifiers);
    if (!declaration) declaration = declared(languageDefinition.preprocIdentifiers);
    if (!declaration) return;
    BeginTooltip();
    TextUnformatted(declaration->c_str());
    EndTooltip();
}

}  // namespace ImGui
