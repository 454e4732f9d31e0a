#pragma once
// Dear ImGui drawn through OpenGL 3.2 core with GLSL shaders, over SDL.
#include <SDL.h>

class Driver;
struct ImDrawData;

bool ImGui_ImplSdlGL3_Init(SDL_Window* window, const char* glslVersion);
void ImGui_ImplSdlGL3_Shutdown();
bool ImGui_ImplSdlGL3_NewFrame(Driver* driver, SDL_Window* window);
bool ImGui_ImplSdlGL3_ProcessEvent(Driver* driver, SDL_Event* event);
void ImGui_ImplSdlGL3_RenderDrawData(Driver* driver, ImDrawData* drawData);
bool ImGui_ImplSdlGL3_CreateDeviceObjects();
void ImGui_ImplSdlGL3_InvalidateDeviceObjects();
bool ImGui_ImplSdlGL3_CreateFontsTexture();
// False, after printing the shader's info log on standard error, when the
// shader did not compile.
bool ImGui_ImplSdlGL3_GetShaderError(int shader);
