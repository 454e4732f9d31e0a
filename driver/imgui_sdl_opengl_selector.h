#pragma once
// Everything the window shows goes through OpenGL: the GUI drawn by Dear
// ImGui and the driver's surfaces, which the GUI draws as ImGui images (a
// surface's GL texture is its ImGui texture id). These functions make a
// surface's GL texture, route each GUI backend call to the OpenGL 2 or the
// OpenGL 3.2 backend by the pipeline the Effects chose, and flush a frame.
// All of them run on the thread that owns the window and the context.
#include "driver.h"

struct ImDrawData;
union SDL_Event;

// Surfaces.
unsigned int ImGui_SdlGL_GenerateSurfaceId(Driver* driver, DriverSurface* surface);
void ImGui_SdlGL_RenderSurface(Driver* driver, SDL_Renderer* renderer, DriverSurface& surface);
void ImGui_SdlGL_CompactSurface(Driver* driver, DriverSurface& surface);
void ImGui_SdlGL_DestroySurface(Driver* driver, DriverSurface& surface);
void ImGui_SdlGL_DeleteSurfaceId(Driver* driver, DriverSurface& surface);

// The context and the pipeline.
void* ImGui_SdlGL_CreateContext(SDL_Window* window);
void ImGui_SdlGL_Init();
// Prints the GL version; false when the advanced pipeline has no context.
bool ImGui_SdlGL_CheckCapability(Driver* driver, const Effects* effects, void* glContext);
void ImGui_SdlGL_GetRenderableSize(SDL_Window* window, int* width, int* height);

// The GUI backends.
void ImGui_SdlGL_Init(const Effects* effects, SDL_Window* window);
bool ImGui_SdlGL_NewFrame(Driver* driver, const Effects* effects, SDL_Window* window);
bool ImGui_SdlGL_ProcessEvent(Driver* driver, const Effects* effects, SDL_Event* event);
void ImGui_SdlGL_RenderDrawData(Driver* driver, const Effects* effects, ImDrawData* drawData);
void ImGui_SdlGL_InvalidateDeviceObjects(Driver* driver, const Effects* effects);
// Clears the window to grey 91, renders the GUI frame and swaps.
void ImGui_SdlGL_Flush(Driver* driver, const Effects* effects, SDL_Window* window);
void ImGui_SdlGL_Shutdown(const Effects* effects);
