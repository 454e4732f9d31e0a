#include "imgui_code_edit.h"

#include <imgui.h>

#include "code_edit_palettes.h"
#include "code_edit_utf8.h"

namespace ImGui {

int ImTextExpectUtf8Char(const char* text) { return expectUtf8Char(text); }

namespace {

std::string imguiClipboard() {
    const char* text = ImGui::GetClipboardText();
    return text ? text : "";
}

}  // namespace

const CodeEditHooks ImCodeEdit::imguiHooks = {
    [](const CodeEditModel&) { return static_cast<unsigned>(ImGui::GetFrameCount()); },
    [](const char* text) { ImGui::SetClipboardText(text); },
    imguiClipboard,
    [](const CodeEditModel& model, const CodeEditGlyph& glyph) {
        return static_cast<const ImCodeEdit&>(model).GetCharacterWidth(glyph);
    },
    nullptr,
};

ImCodeEdit::ImCodeEdit() : CodeEditModel(imguiHooks, LanguageDefinition::ORVANE(), GetDarkPalette()) {
    // The twin always shows a glyph's own bytes, never a question mark.
    utf8Support = true;
}

ImCodeEdit::~ImCodeEdit() = default;

const ImCodeEdit::Palette& ImCodeEdit::GetDarkPalette() { return codeEditImGuiPalettes().dark; }
const ImCodeEdit::Palette& ImCodeEdit::GetLightPalette() { return codeEditImGuiPalettes().light; }
const ImCodeEdit::Palette& ImCodeEdit::GetRetroBluePalette() { return codeEditImGuiPalettes().retroBlue; }

int ImCodeEdit::GetCharacterWidth(const Glyph& glyph) const {
    unsigned int c = glyph.codepoint ? glyph.codepoint : charFromPacked(glyph.character);
    ImFont* f = font ? font : ImGui::GetIO().Fonts->Fonts.empty() ? nullptr : ImGui::GetIO().Fonts->Fonts[0];
    if (!f || c >= static_cast<unsigned>(f->IndexAdvanceX.Size)) return 1;
    return f->IndexAdvanceX[static_cast<int>(c)] > cellSize[0] ? 2 : 1;
}

}  // namespace ImGui
