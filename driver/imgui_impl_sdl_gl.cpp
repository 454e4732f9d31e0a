/*
 * Does the OpenGL work that is the same for the fixed pipeline and for shaders. A backend first
 * opens a frame here, which makes its device objects if needed, refreshes the SDL input and starts
 * ImGui's frame; when rendering, it asks for the framebuffer size and has each draw list walked,
 * with its own draw function called back per command. No state is kept here: the backend owns the
 * font texture's name, and zero means there is none.
 */
#include "imgui_impl_sdl_gl.h"

#include <imgui.h>

#include <cstdint>

#include "imgui_impl_sdl_platform.h"

void imgui_gl_init(SDL_Window* window) {
    // Promises ImGui that draw commands may carry a vertex offset, so a backend's draw function
    // has to apply VtxOffset.
    ImGui::GetIO().BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    imgui_sdl_platform_init(window);
}

bool imgui_gl_new_frame(SDL_Window* window, GLuint fontTexture, bool (*createDeviceObjects)()) {
    bool made = true;
    if (!fontTexture) made = createDeviceObjects();
    // ImGui::NewFrame reads the display size, frame time and mouse from the IO, so the platform
    // side fills them first. The frame is opened whether or not the device objects were made.
    imgui_sdl_platform_new_frame(window);
    ImGui::NewFrame();
    return made;
}

GLuint imgui_gl_create_font_texture(bool rgba) {
    ImGuiIO& io = ImGui::GetIO();
    unsigned char* pixels;
    int width, height;
    if (rgba)
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    else
        io.Fonts->GetTexDataAsAlpha8(&pixels, &width, &height);
    GLint previous;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint filter = rgba ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    // The atlas rows are tightly packed; a row length left over from another upload would skew
    // them.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    GLenum format = rgba ? GL_RGBA : GL_ALPHA;
    glTexImage2D(GL_TEXTURE_2D, 0, (GLint)format, width, height, 0, format, GL_UNSIGNED_BYTE, pixels);
    io.Fonts->SetTexID((ImTextureID)(intptr_t)texture);
    glBindTexture(GL_TEXTURE_2D, previous);
    return texture;
}

void imgui_gl_delete_font_texture(GLuint& texture) {
    if (!texture) return;
    glDeleteTextures(1, &texture);
    ImGui::GetIO().Fonts->SetTexID(0);
    texture = 0;
}

bool imgui_gl_framebuffer_size(const ImDrawData* data, int& width, int& height) {
    width = (int)(data->DisplaySize.x * data->FramebufferScale.x);
    // A 640 by 512 display at scale 2 gives 1280 by 1024; a zero scale gives zero and the frame is
    // not drawn.
    height = (int)(data->DisplaySize.y * data->FramebufferScale.y);
    return width > 0 && height > 0;
}

void imgui_gl_draw_commands(const ImDrawList* list, const ImVec2& origin, const ImVec2& scale, int fbHeight,
                            void (*draw)(const ImDrawList* list, const ImDrawCmd& cmd)) {
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
        if (cmd.UserCallback) {
            cmd.UserCallback(list, &cmd);
            continue;
        }
        // ClipRect holds two corners in display coordinates; moving by the origin and scaling
        // turns them into framebuffer pixels.
        ImVec4 clip((cmd.ClipRect.x - origin.x) * scale.x, (cmd.ClipRect.y - origin.y) * scale.y,
                    (cmd.ClipRect.z - origin.x) * scale.x, (cmd.ClipRect.w - origin.y) * scale.y);
        if (clip.x >= clip.z || clip.y >= clip.w) continue;
        // GL counts scissor rows from the bottom: with a height of 512 and a clip from 10 to 110,
        // the box starts at 512 - 110 = 402 and is 100 high.
        glScissor((int)clip.x, (int)(fbHeight - clip.w), (int)(clip.z - clip.x), (int)(clip.w - clip.y));
        glBindTexture(GL_TEXTURE_2D, (GLuint)(intptr_t)cmd.TextureId);
        draw(list, cmd);
    }
}
