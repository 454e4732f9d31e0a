/*
 * Draws ImGui's lists with client-side vertex arrays and the matrix stacks, without shaders or
 * buffer objects. The font texture is its one piece of state: a new frame creates it when the name
 * is zero, and invalidating resets the name so that the next frame creates it again. Rendering
 * saves GL state, sets up blending and an orthographic projection, passes each list through the
 * shared command walk with draw_command as the callback, then puts the saved state back.
 */
#include "imgui_impl_sdl_gl2.h"

#include <epoxy/gl.h>
#include <imgui.h>

#include <cstddef>

#include "imgui_impl_sdl_gl.h"
#include "imgui_impl_sdl_platform.h"

static GLuint font_texture = 0;

bool ImGui_ImplSdlGL2_Init(SDL_Window* window, const char*) {
    imgui_gl_init(window);
    return true;
}

// Needs the GL context and the ImGui context still alive, since deleting the font texture also
// clears the atlas's name through ImGui's IO.
void ImGui_ImplSdlGL2_Shutdown() {
    imgui_sdl_platform_shutdown();
    ImGui_ImplSdlGL2_InvalidateDeviceObjects();
}

bool ImGui_ImplSdlGL2_NewFrame(Driver*, SDL_Window* window) {
    return imgui_gl_new_frame(window, font_texture, ImGui_ImplSdlGL2_CreateDeviceObjects);
}

bool ImGui_ImplSdlGL2_ProcessEvent(Driver*, SDL_Event* event) { return imgui_sdl_platform_process_event(event); }

bool ImGui_ImplSdlGL2_CreateDeviceObjects() {
    // An alpha-only atlas is enough here: under GL_MODULATE the vertex colour passes through and
    // only its alpha is scaled by the texel.
    font_texture = imgui_gl_create_font_texture(false);
    return true;
}

void ImGui_ImplSdlGL2_InvalidateDeviceObjects() { imgui_gl_delete_font_texture(font_texture); }

// Sets the three arrays to one interleaved vertex block in client memory. The pointers are read as
// addresses only while no buffer is bound to GL_ARRAY_BUFFER.
static void point_at_vertices(const ImDrawVert* vertices) {
    const char* base = reinterpret_cast<const char*>(vertices);
    glVertexPointer(2, GL_FLOAT, sizeof(ImDrawVert), base + offsetof(ImDrawVert, pos));
    glTexCoordPointer(2, GL_FLOAT, sizeof(ImDrawVert), base + offsetof(ImDrawVert, uv));
    glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(ImDrawVert), base + offsetof(ImDrawVert, col));
}

static void draw_command(const ImDrawList* list, const ImDrawCmd& cmd) {
    // Fixed-function GL has no base vertex: the pointers move instead.
    point_at_vertices(list->VtxBuffer.Data + cmd.VtxOffset);
    // The indices count from the command's VtxOffset, which the moved pointers already include, so
    // only IdxOffset is added here.
    glDrawElements(GL_TRIANGLES, (GLsizei)cmd.ElemCount, sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                   list->IdxBuffer.Data + cmd.IdxOffset);
}

void ImGui_ImplSdlGL2_RenderDrawData(Driver*, ImDrawData* data) {
    ImVec2 scale = data->FramebufferScale;
    int fb_width, fb_height;
    if (!imgui_gl_framebuffer_size(data, fb_width, fb_height)) return;
    GLint texture, viewport[4], scissor[4];
    // The viewport and scissor box are read out by hand because the attribute mask below includes
    // neither the viewport nor the scissor group.
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetIntegerv(GL_SCISSOR_BOX, scissor);
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_TRANSFORM_BIT | GL_POLYGON_BIT | GL_LIGHTING_BIT |
                 GL_TEXTURE_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_SCISSOR_TEST);
    // Array enables are client state, which glPushAttrib does not cover, so they are switched off
    // explicitly after drawing.
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glDisable(GL_LIGHTING);
    glDisable(GL_COLOR_MATERIAL);
    glShadeModel(GL_SMOOTH);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glViewport(0, 0, fb_width, fb_height);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    ImVec2 origin = data->DisplayPos;
    // Bottom and top are passed swapped so that y grows downwards as in ImGui: the display's
    // origin lands in the upper left corner.
    glOrtho(origin.x, origin.x + data->DisplaySize.x, origin.y + data->DisplaySize.y, origin.y, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    for (int n = 0; n < data->CmdListsCount; n++)
        imgui_gl_draw_commands(data->CmdLists[n], origin, scale, fb_height, draw_command);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glBindTexture(GL_TEXTURE_2D, (GLuint)texture);
    // Each matrix is popped in the mode it was pushed in. glPopAttrib follows, as it also restores
    // the caller's matrix mode.
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glPopAttrib();
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glScissor(scissor[0], scissor[1], scissor[2], scissor[3]);
}
