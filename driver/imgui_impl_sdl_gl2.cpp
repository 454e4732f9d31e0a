#include "imgui_impl_sdl_gl2.h"

#include <epoxy/gl.h>
#include <imgui.h>

#include <cstddef>

#include "imgui_impl_sdl_platform.h"

static GLuint font_texture = 0;

bool ImGui_ImplSdlGL2_Init(SDL_Window* window, const char*) {
    ImGui::GetIO().BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    imgui_sdl_platform_init(window);
    return true;
}

void ImGui_ImplSdlGL2_Shutdown() {
    imgui_sdl_platform_shutdown();
    ImGui_ImplSdlGL2_InvalidateDeviceObjects();
}

bool ImGui_ImplSdlGL2_NewFrame(Driver*, SDL_Window* window) {
    bool made = true;
    if (!font_texture) made = ImGui_ImplSdlGL2_CreateDeviceObjects();
    imgui_sdl_platform_new_frame(window);
    ImGui::NewFrame();
    return made;
}

bool ImGui_ImplSdlGL2_ProcessEvent(Driver*, SDL_Event* event) { return imgui_sdl_platform_process_event(event); }

bool ImGui_ImplSdlGL2_CreateDeviceObjects() {
    ImGuiIO& io = ImGui::GetIO();
    unsigned char* pixels;
    int width, height;
    io.Fonts->GetTexDataAsAlpha8(&pixels, &width, &height);
    GLint previous;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glGenTextures(1, &font_texture);
    glBindTexture(GL_TEXTURE_2D, font_texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, width, height, 0, GL_ALPHA, GL_UNSIGNED_BYTE, pixels);
    io.Fonts->SetTexID((ImTextureID)(intptr_t)font_texture);
    glBindTexture(GL_TEXTURE_2D, previous);
    return true;
}

void ImGui_ImplSdlGL2_InvalidateDeviceObjects() {
    if (!font_texture) return;
    glDeleteTextures(1, &font_texture);
    ImGui::GetIO().Fonts->SetTexID(0);
    font_texture = 0;
}

static void point_at_vertices(const ImDrawVert* vertices) {
    const char* base = reinterpret_cast<const char*>(vertices);
    glVertexPointer(2, GL_FLOAT, sizeof(ImDrawVert), base + offsetof(ImDrawVert, pos));
    glTexCoordPointer(2, GL_FLOAT, sizeof(ImDrawVert), base + offsetof(ImDrawVert, uv));
    glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(ImDrawVert), base + offsetof(ImDrawVert, col));
}

static void draw_list(const ImDrawList* list, const ImVec2& origin, const ImVec2& scale, int fb_height) {
    const ImDrawIdx* indices = list->IdxBuffer.Data;
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
        if (cmd.UserCallback) {
            cmd.UserCallback(list, &cmd);
            continue;
        }
        ImVec4 clip((cmd.ClipRect.x - origin.x) * scale.x, (cmd.ClipRect.y - origin.y) * scale.y,
                    (cmd.ClipRect.z - origin.x) * scale.x, (cmd.ClipRect.w - origin.y) * scale.y);
        if (clip.x >= clip.z || clip.y >= clip.w) continue;
        // Fixed-function GL has no base vertex: the pointers move instead.
        point_at_vertices(list->VtxBuffer.Data + cmd.VtxOffset);
        glScissor((int)clip.x, (int)(fb_height - clip.w), (int)(clip.z - clip.x), (int)(clip.w - clip.y));
        glBindTexture(GL_TEXTURE_2D, (GLuint)(intptr_t)cmd.TextureId);
        glDrawElements(GL_TRIANGLES, (GLsizei)cmd.ElemCount, sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                       indices + cmd.IdxOffset);
    }
}

void ImGui_ImplSdlGL2_RenderDrawData(Driver*, ImDrawData* data) {
    ImVec2 scale = data->FramebufferScale;
    int fb_width = (int)(data->DisplaySize.x * scale.x), fb_height = (int)(data->DisplaySize.y * scale.y);
    if (fb_width == 0 || fb_height == 0) return;
    GLint texture, viewport[4], scissor[4];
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
    glOrtho(origin.x, origin.x + data->DisplaySize.x, origin.y + data->DisplaySize.y, origin.y, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    for (int n = 0; n < data->CmdListsCount; n++) draw_list(data->CmdLists[n], origin, scale, fb_height);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glBindTexture(GL_TEXTURE_2D, (GLuint)texture);
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glPopAttrib();
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glScissor(scissor[0], scissor[1], scissor[2], scissor[3]);
}
