/*
 * Chooses between the OpenGL 2 and OpenGL 3 GUI backends by the effects' fixedPipeline() and moves
 * driver surfaces into GL textures that the GUI can show. The choice is asked anew on each call,
 * while each backend keeps its own state, so the answer must stay the same from init to shutdown.
 * A surface gets its GL name on demand, has its pixels uploaded by RenderSurface, and can be
 * compacted to that GL texture alone or destroyed whole. Flush ends the GUI frame and presents it
 * only if something visible changed.
 */
#include "imgui_sdl_opengl_selector.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <imgui.h>

#include <cstdint>
#include <cstdio>

#include "imgui_impl_sdl_gl2.h"
#include "imgui_impl_sdl_gl3.h"
#include "driver_sdl_texels.h"
#include "lib_shader.h"
#include "driver_sdl.h"
#include "lmp_interpreter.h"

// Returns the surface's existing GL name or makes one and stores it in the record, so repeated
// calls give the same name. Zero means no texture could be had. The signature matches
// DriverSurfaceMakeId, so it can serve as a surface's makeId.
unsigned int ImGui_SdlGL_GenerateSurfaceId(Driver* driver, DriverSurface* surface) {
    if (!surface) return 0;
    if (surface->glTexture) return surface->glTexture;
    // Without a GL context (a driver not powered on) no texture can exist.
    if (!driver->context()) return 0;
    // Names are generated in whichever context is current, so the driver's own is made current
    // first.
    SDL_GL_MakeCurrent(driver->window(), driver->context());
    glEnable(GL_TEXTURE_2D);
    GLuint id = 0;
    glGenTextures(1, &id);
    surface->glTexture = id;
    return id;
}

// Only a render target has pixels to read back: a surface made from pixels
// (a picture, a text, a pad image) would have them overwritten with
// whatever the renderer drew last.
static bool is_render_target(const DriverSurface& surface) {
    int access = 0;
    return surface.texture && SDL_QueryTexture(surface.texture, nullptr, &access, nullptr, nullptr) == 0 &&
           access == SDL_TEXTUREACCESS_TARGET;
}

void ImGui_SdlGL_RenderSurface(Driver* driver, SDL_Renderer* renderer, DriverSurface& surface) {
    SDL_Surface* pixels = surface.pixels;
    if (!pixels) return;
    // A render target's newest picture is in the renderer's texture, so it is copied to the CPU
    // pixels before they are uploaded below.
    if (is_render_target(surface)) driver_sdl_read_pixels(renderer, surface);
    GLuint id = surface.makeId ? surface.makeId(driver, &surface) : surface.glTexture;
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // GL counts the row length in pixels and SDL's pitch is in bytes, at four bytes a pixel: a
    // pitch of 2560 is 640 pixels. This lets rows be wider than the surface.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, pixels->pitch / 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, surface.width, surface.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels->pixels);
    // Back to the default, so that later uploads of tightly packed pixels are read correctly.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

// Drops the CPU pixels and the renderer texture but keeps the GL texture, so an uploaded picture
// can still be shown. The pointers are cleared, which makes a second call do nothing.
void ImGui_SdlGL_CompactSurface(Driver*, DriverSurface& surface) {
    if (surface.pixels) {
        // Only pixels the driver allocated are in the user-data slot. The slot is read before
        // SDL_FreeSurface, which destroys the record holding it.
        if (surface.pixels->userdata) lmp_push_mem(static_cast<char*>(surface.pixels->userdata));
        surface.pixels->userdata = nullptr;
        SDL_FreeSurface(surface.pixels);
        surface.pixels = nullptr;
    }
    if (surface.texture) {
        // Done before the texture is destroyed, while the pointer still names a live one.
        driver_sdl_forget_texels(surface.texture);
        SDL_DestroyTexture(surface.texture);
        surface.texture = nullptr;
    }
}

void ImGui_SdlGL_DeleteSurfaceId(Driver*, DriverSurface& surface) {
    GLuint id = surface.glTexture;
    glDeleteTextures(1, &id);
    // With the name back at zero, GenerateSurfaceId makes a new texture the next time it is asked.
    surface.glTexture = 0;
}

void ImGui_SdlGL_DestroySurface(Driver* driver, DriverSurface& surface) {
    if (surface.glTexture) ImGui_SdlGL_DeleteSurfaceId(driver, surface);
    ImGui_SdlGL_CompactSurface(driver, surface);
}

void* ImGui_SdlGL_CreateContext(SDL_Window* window) { return SDL_GL_CreateContext(window); }

// libepoxy resolves every GL entry point on its first call, so there is
// nothing to load ahead.
void ImGui_SdlGL_Init() {}

// Prints the GL version and tells whether the effects can run: the fixed pipeline passes even
// without a context, shaders need one.
bool ImGui_SdlGL_CheckCapability(Driver*, const Effects* effects, void* glContext) {
    GLint major = 0, minor = 0;
    if (glContext) {
        // These queries exist from OpenGL 3.0 on. An older context leaves both values at zero, and
        // the line is printed without a version.
        glGetIntegerv(GL_MAJOR_VERSION, &major);
        glGetIntegerv(GL_MINOR_VERSION, &minor);
    }
    if (major || minor)
        printf("With OpenGL: %d.%d.\n", major, minor);
    else
        printf("With OpenGL.\n");
    fflush(stdout);
    return effects->fixedPipeline() || glContext != nullptr;
}

void ImGui_SdlGL_GetRenderableSize(SDL_Window* window, int* width, int* height) {
    SDL_GL_GetDrawableSize(window, width, height);
}

void ImGui_SdlGL_Init(const Effects* effects, SDL_Window* window) {
    // The context comes first because the backend's init writes its flags, key map and clipboard
    // functions into that context's IO.
    ImGui::CreateContext(nullptr);
    if (effects->fixedPipeline())
        ImGui_ImplSdlGL2_Init(window, nullptr);
    else
        ImGui_ImplSdlGL3_Init(window, nullptr);
}

bool ImGui_SdlGL_NewFrame(Driver* driver, const Effects* effects, SDL_Window* window) {
    return effects->fixedPipeline() ? ImGui_ImplSdlGL2_NewFrame(driver, window)
                                    : ImGui_ImplSdlGL3_NewFrame(driver, window);
}

bool ImGui_SdlGL_ProcessEvent(Driver* driver, const Effects* effects, SDL_Event* event) {
    return effects->fixedPipeline() ? ImGui_ImplSdlGL2_ProcessEvent(driver, event)
                                    : ImGui_ImplSdlGL3_ProcessEvent(driver, event);
}

void ImGui_SdlGL_RenderDrawData(Driver* driver, const Effects* effects, ImDrawData* drawData) {
    if (effects->fixedPipeline())
        ImGui_ImplSdlGL2_RenderDrawData(driver, drawData);
    else
        ImGui_ImplSdlGL3_RenderDrawData(driver, drawData);
}

void ImGui_SdlGL_InvalidateDeviceObjects(Driver*, const Effects* effects) {
    if (effects->fixedPipeline())
        ImGui_ImplSdlGL2_InvalidateDeviceObjects();
    else
        ImGui_ImplSdlGL3_InvalidateDeviceObjects();
}

namespace {

// Folds the bytes into the running hash, so successive calls act as one long input and the order
// of calls matters. The product wraps at 64 bits, which is well defined for unsigned values.
void fnv1a(std::uint64_t& hash, const void* bytes, std::size_t size) {
    const auto* b = static_cast<const unsigned char*>(bytes);
    for (std::size_t i = 0; i < size; ++i) hash = (hash ^ b[i]) * 0x100000001B3ull;
}

// A fingerprint of everything the GUI's draw data would put on the screen.
std::uint64_t fingerprint(const ImDrawData* data) {
    std::uint64_t hash = 0xCBF29CE484222325ull;
    fnv1a(hash, &data->DisplaySize, sizeof data->DisplaySize);
    fnv1a(hash, &data->FramebufferScale, sizeof data->FramebufferScale);
    for (int i = 0; i < data->CmdListsCount; ++i) {
        const ImDrawList* list = data->CmdLists[i];
        fnv1a(hash, list->VtxBuffer.Data, (std::size_t)list->VtxBuffer.Size * sizeof(ImDrawVert));
        fnv1a(hash, list->IdxBuffer.Data, (std::size_t)list->IdxBuffer.Size * sizeof(ImDrawIdx));
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            fnv1a(hash, &cmd.ClipRect, sizeof cmd.ClipRect);
            // Only the texture's name goes in, not its pixels; Flush asks canvasChanged()
            // separately.
            fnv1a(hash, &cmd.TextureId, sizeof cmd.TextureId);
            fnv1a(hash, &cmd.VtxOffset, sizeof cmd.VtxOffset);
            fnv1a(hash, &cmd.IdxOffset, sizeof cmd.IdxOffset);
            fnv1a(hash, &cmd.ElemCount, sizeof cmd.ElemCount);
            // A callback counts only as present or absent; its address is left out.
            bool callback = cmd.UserCallback != nullptr;
            fnv1a(hash, &callback, sizeof callback);
        }
    }
    return hash;
}

}  // namespace

// A frame that would show what the window already shows is neither composed
// nor swapped: a still game at rest costs the compositing of none.
void ImGui_SdlGL_Flush(Driver* driver, const Effects* effects, SDL_Window* window) {
    // The fingerprint of the last frame flushed, kept for the whole process.
    static std::uint64_t shown = 0;
    // Ends the ImGui frame; the draw data is complete only after this call, and it has to happen
    // even when nothing is drawn afterwards.
    ImGui::Render();
    ImDrawData* data = ImGui::GetDrawData();
    std::uint64_t print = fingerprint(data);
    // The canvas is asked only when the fingerprints match; a differing fingerprint is already
    // reason enough to draw.
    bool same = print == shown && !static_cast<DriverSdl*>(driver)->canvasChanged();
    shown = print;
    if (same) return;
    ImGuiIO& io = ImGui::GetIO();
    glViewport(0, 0, (int)io.DisplaySize.x, (int)io.DisplaySize.y);
    glClearColor(0.35686275f, 0.35686275f, 0.35686275f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_SdlGL_RenderDrawData(driver, effects, data);
    SDL_GL_SwapWindow(window);
}

void ImGui_SdlGL_Shutdown(const Effects* effects) {
    if (effects->fixedPipeline())
        ImGui_ImplSdlGL2_Shutdown();
    else
        ImGui_ImplSdlGL3_Shutdown();
    // The context goes last, because the backend's shutdown still reaches the font atlas through
    // it.
    ImGui::DestroyContext(ImGui::GetCurrentContext());
}
