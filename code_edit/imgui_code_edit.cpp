/*
 * Connects the shared editor model to Dear ImGui and converts between screen pixels and character
 * cells. The constructor gives the model a table of hooks; when the model needs the clipboard, a
 * key state, a glyph width or a scroll, it calls a hook, which casts the model back to ImCodeEdit
 * where the answer depends on that editor. The scrolling and page hooks act on ImGui's current
 * window, so they need the editor's child window to be the one begun. The cell size kept by the
 * model underlies the geometry here.
 */
#include "imgui_code_edit.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "code_edit_palettes.h"
#include "code_edit_utf8.h"

namespace ImGui {

int ImTextExpectUtf8Char(const char* text) { return expectUtf8Char(text); }

namespace {

// ImGui may return null when the clipboard holds no text, and building a std::string from null is
// undefined, so null becomes an empty string.
std::string imguiClipboard() {
    const char* text = ImGui::GetClipboardText();
    return text ? text : "";
}

// Indexed by the numeric value of CodeEditKey, so the order must match that enum: value 3 reads
// ImGuiKey_V.
constexpr ImGuiKey_ tableKeys[] = {
    ImGuiKey_Z,          ImGuiKey_Y,      ImGuiKey_C,        ImGuiKey_V,    ImGuiKey_X,      ImGuiKey_A,
    ImGuiKey_UpArrow,    ImGuiKey_DownArrow, ImGuiKey_LeftArrow, ImGuiKey_RightArrow, ImGuiKey_PageUp, ImGuiKey_PageDown,
    ImGuiKey_Home,       ImGuiKey_End,    ImGuiKey_Delete,   ImGuiKey_Backspace, ImGuiKey_Enter, ImGuiKey_Tab,
};

// A key fires as it goes down, then at the GUI's repeat delay and rate.
bool guiKeyPressed(const CodeEditModel&, CodeEditKey key) {
    return ImGui::IsKeyPressed(ImGui::GetKeyIndex(tableKeys[static_cast<int>(key)]), true);
}

}  // namespace

// Filled by position, so the order must follow the fields of CodeEditHooks. The downcasts hold
// because the ImCodeEdit constructor is what passes this table to a model, and they compile
// despite the private base because a static member's initialiser has class access.
const CodeEditHooks ImCodeEdit::imguiHooks = {
    [](const CodeEditModel&) { return static_cast<unsigned>(ImGui::GetFrameCount()); },
    [](const char* text) { ImGui::SetClipboardText(text); },
    imguiClipboard,
    [](const CodeEditModel& model, const CodeEditGlyph& glyph) {
        return static_cast<const ImCodeEdit&>(model).GetCharacterWidth(glyph);
    },
    [](CodeEditModel& model, bool toTop) { static_cast<ImCodeEdit&>(model).scrollToCursor(toTop); },
    guiKeyPressed,
    [](CodeEditModel&, char16_t unit) { ImGui::GetIO().AddInputCharacter(unit); },
    [](const CodeEditModel& model) { return static_cast<const ImCodeEdit&>(model).GetPageSize(); },
};

ImCodeEdit::ImCodeEdit() : CodeEditModel(imguiHooks, LanguageDefinition::ORVANE(), GetDarkPalette()) {
    // The twin always shows a glyph's own bytes, never a question mark.
    utf8Support = true;
}

ImCodeEdit::~ImCodeEdit() = default;

const ImCodeEdit::Palette& ImCodeEdit::GetDarkPalette() { return codeEditImGuiPalettes().dark; }
const ImCodeEdit::Palette& ImCodeEdit::GetLightPalette() { return codeEditImGuiPalettes().light; }
const ImCodeEdit::Palette& ImCodeEdit::GetRetroBluePalette() { return codeEditImGuiPalettes().retroBlue; }

// The result is null when no font is set and the atlas is empty, so callers must check it.
ImFont* ImCodeEdit::currentFont() const {
    if (font) return font;
    const ImVector<ImFont*>& fonts = ImGui::GetIO().Fonts->Fonts;
    return fonts.empty() ? nullptr : fonts[0];
}

// Gives a width in cells, 1 or 2. With cells 8 wide, an advance of 8 gives 1 and an advance of 14
// gives 2. A zero code point means the character is rebuilt from its packed bytes.
int ImCodeEdit::GetCharacterWidth(const Glyph& glyph) const {
    unsigned int c = glyph.codepoint ? glyph.codepoint : charFromPacked(glyph.character);
    ImFont* f = currentFont();
    // The bounds test must come before the lookup: a character past the end of the advance table
    // counts as one cell.
    if (!f || c >= static_cast<unsigned>(f->IndexAdvanceX.Size)) return 1;
    return f->IndexAdvanceX[static_cast<int>(c)] > cellSize[0] ? 2 : 1;
}

// The origin is the top-left of the child window's scrolled content.
ImCodeEdit::Coordinates ImCodeEdit::ScreenPosToCoordinates(const ImVec2& point) const {
    ImVec2 o = ImGui::GetCursorScreenPos();
    return coordinatesAt(point.x - o.x, point.y - o.y);
}

// Wider margins than CodeEdit's: three cells are kept clear of each edge.
void ImCodeEdit::scrollToCursor(bool toTop) {
    // Without this the divisions below would run on a cell size not yet measured.
    if (cellIsEmpty() || textLines.empty()) return;
    float scrollX = ImGui::GetScrollX(), scrollY = ImGui::GetScrollY();
    float width = ImGui::GetWindowWidth(), height = ImGui::GetWindowHeight();
    float top = std::ceil(scrollY / cellSize[1]);
    float bottom = std::ceil((scrollY + height) / cellSize[1]);
    float left = std::ceil(scrollX / cellSize[0]);
    float right = std::ceil((scrollX + width) / cellSize[0]);
    Coordinates pos = sanitizeCoordinates(cursorState.cursor);
    // The gutter scrolls with the text, so its cells count towards the cursor's column.
    int column = gutterWidth + textDistanceToLineStart(pos);
    if (toTop || pos.line <= top) ImGui::SetScrollY(std::max(0.0f, (pos.line - 1) * cellSize[1]));
    else if (pos.line >= bottom - 3) ImGui::SetScrollY(std::max(0.0f, (pos.line + 4) * cellSize[1] - height));
    // Testing the left edge first lets it win when the window is too narrow for both margins.
    if (left + 3 >= column) ImGui::SetScrollX(std::max(0.0f, (column - 4) * cellSize[0]));
    else if (column >= right - 3) ImGui::SetScrollX(std::max(0.0f, (column + 4) * cellSize[0] - width));
}

int ImCodeEdit::GetPageSize() const {
    if (cellIsEmpty()) return 0;
    return static_cast<int>(std::floor((ImGui::GetWindowHeight() - 20.0f) / cellSize[1]));
}

}  // namespace ImGui
