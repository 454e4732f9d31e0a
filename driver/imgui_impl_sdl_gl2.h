#pragma once
// Dear ImGui drawn through OpenGL 2's fixed-function pipeline, over SDL.
#include <SDL.h>

class Driver;
struct ImDrawData;

bool ImGui_ImplSdlGL2_Init(SDL_Window* window, const char* glslVersion);
void ImGui_ImplSdlGL2_Shutdown();
bool ImGui_ImplSdlGL2_NewFrame(Driver* driver, SDL_Window* window);
bool ImGui_ImplSdlGL2_ProcessEvent(Driver* driver, SDL_Event* event);
void ImGui_ImplSdlGL2_RenderDrawData(Driver* driver, ImDrawData* drawData);
bool ImGui_ImplSdlGL2_CreateDeviceObjects();
void ImGui_ImplSdlGL2_InvalidateDeviceObjects();
