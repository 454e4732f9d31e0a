#pragma once
// The SDL side that both OpenGL GUI backends share: key map, clipboard,
// mouse cursors, events and frame timing. One GUI and one window per
// process, so the state is process-wide.
#include <SDL.h>

struct ImGuiIO;

// The GUI's keys on SDL's scancodes, as the key state is filled.
void imgui_sdl_map_keys(ImGuiIO& io);

void imgui_sdl_platform_init(SDL_Window* window);
void imgui_sdl_platform_shutdown();
// True when ImGui takes the event.
bool imgui_sdl_platform_process_event(SDL_Event* event);
// Display size, frame time (1/60 s on the first frame), mouse and cursor.
void imgui_sdl_platform_new_frame(SDL_Window* window);
