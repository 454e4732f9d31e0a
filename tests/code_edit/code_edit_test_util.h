#pragma once
// What the code editor's tests share: the colour slots of a line written as
// letters, and an ImGui context for the twin whose frames the test counts.
#include <imgui.h>

#include <string>

#include "code_edit_model.h"

// D Default, K Keyword, N Number, S String, C CharLiteral, P Punctuation,
// R Preprocessor, I Identifier, B KnownIdentifier, Q PreprocIdentifier,
// L Comment.
inline std::string slotLetters(const std::vector<CodeEditLine>& lines, int line) {
    static const char letters[] = "DKNSCPRIBQL";
    std::string out;
    for (const auto& glyph : lines[line].glyphs)
        out += glyph.paletteIndex < 11 ? letters[glyph.paletteIndex] : '?';
    return out;
}

inline std::string commentFlags(const std::vector<CodeEditLine>& lines, int line) {
    std::string out;
    for (const auto& glyph : lines[line].glyphs) out += glyph.commentFlag ? '1' : '0';
    return out;
}

// A headless GUI context: frames advance its frame count.
struct TestImGui {
    TestImGui() {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(320, 200);
        io.DeltaTime = 1.0f / 60.0f;
        io.IniFilename = nullptr;
        unsigned char* pixels = nullptr;
        int width = 0, height = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    }
    ~TestImGui() { ImGui::DestroyContext(); }
    void frame() {
        ImGui::NewFrame();
        ImGui::Render();
    }
};
