#pragma once
// What the OpenGL 2 and OpenGL 3 GUI backends do alike, over the SDL side
// they share: their start, the start of a frame, the font atlas's texture,
// the size a frame is drawn at and the walk over a draw list's commands.
#include <SDL.h>
#include <epoxy/gl.h>

struct ImDrawCmd;
struct ImDrawData;
struct ImDrawList;
struct ImVec2;

// The backend's flags and the SDL side.
void imgui_gl_init(SDL_Window* window);
// Makes the device objects first when the font texture is not there yet;
// false when they could not be made.
bool imgui_gl_new_frame(SDL_Window* window, GLuint fontTexture, bool (*createDeviceObjects)());
// Uploads the font atlas as one alpha byte per pixel sampled nearest (the
// fixed pipeline) or as RGBA sampled linearly (the shaders), keeping the
// texture binding as it was, and hands the atlas its name.
GLuint imgui_gl_create_font_texture(bool rgba);
// Deletes the texture, if any, and takes the atlas's name back.
void imgui_gl_delete_font_texture(GLuint& texture);
// The framebuffer size of the frame; false when there is nothing to draw.
bool imgui_gl_framebuffer_size(const ImDrawData* data, int& width, int& height);
// Runs each command of the list: a user callback itself, every other one
// with its clip rectangle as the scissor box and its texture bound, then
// handed to draw; commands clipped away entirely are skipped.
void imgui_gl_draw_commands(const ImDrawList* list, const ImVec2& origin, const ImVec2& scale, int fbHeight,
                            void (*draw)(const ImDrawList* list, const ImDrawCmd& cmd));
