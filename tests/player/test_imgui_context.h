#pragma once
// An ImGui context for tests that draw the player's windows without a
// renderer: a fixed frame time, no settings file, Enter and Escape mapped to
// SDL's scancodes (as the platform layer maps them), and the font atlas
// built, which a frame needs.
#include <SDL_scancode.h>
#include <imgui.h>

inline void open_test_imgui(float width, float height) {
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(width, height);
    io.DeltaTime = 1.0f / 60.0f;
    io.IniFilename = nullptr;
    io.KeyMap[ImGuiKey_Enter] = SDL_SCANCODE_RETURN;
    io.KeyMap[ImGuiKey_Escape] = SDL_SCANCODE_ESCAPE;
    unsigned char* pixels = nullptr;
    int atlasWidth = 0, atlasHeight = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &atlasWidth, &atlasHeight);
}
