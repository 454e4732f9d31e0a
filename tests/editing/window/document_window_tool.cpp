// Shows "docs/window.md" in the document viewer on a powered-on SDL driver
// (so its picture loads into a GL texture), draws four frames with ImGui's
// OpenGL 2 backend and writes the last one, read back from the window, as
// the PNG file named by its argument. "docs/picture.png" is written first.
#include <SDL.h>
#include <epoxy/gl.h>
#include <imgui.h>
#include <lodepng.h>

#include <cstdio>
#include <vector>

#include "document.h"
#include "driver_sdl.h"
#include "imgui_impl_sdl_gl2.h"

namespace {

// Makes a gradient whose red and green stay within a byte: the last pixel, x 23 and y 15, is 230,
// 225, 200, 255.
void writePicture() {
    const unsigned width = 24, height = 16;
    std::vector<unsigned char> rgba;
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x)
            rgba.insert(rgba.end(), {(unsigned char)(x * 10), (unsigned char)(y * 15), 200, 255});
    lodepng_encode32_file("docs/picture.png", rgba.data(), width, height);
}

// OpenGL returns the bottom row first while a PNG starts at the top, so row y is copied to row
// height - 1 - y: at height 480, row 0 lands in row 479. True only when lodepng reports no error.
bool writeFrame(const char* path, int width, int height) {
    std::vector<unsigned char> pixels((size_t)width * height * 4), flipped(pixels.size());
    // Rows must arrive without padding, because the copy below takes row y to start at exactly
    // width * 4 * y.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    size_t row = (size_t)width * 4;
    for (int y = 0; y < height; ++y)
        std::copy(pixels.begin() + (long)(row * y), pixels.begin() + (long)(row * (y + 1)),
                  flipped.begin() + (long)(row * (height - 1 - y)));
    return lodepng_encode32_file(path, flipped.data(), (unsigned)width, (unsigned)height) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return std::fprintf(stderr, "usage: document_window_tool OUT.png\n"), 2;
    writePicture();
    driver_sdl_open();
    DriverSdl driver(false, nullptr, nullptr, nullptr);
    driver_sdl_power_on(&driver, false);
    SDL_Window* window = driver.window();
    SDL_SetWindowSize(window, 640, 480);
    SDL_GL_MakeCurrent(window, driver.context());
    ImGui::CreateContext();
    // Without an ini file, window positions saved by an earlier run cannot change the picture.
    ImGui::GetIO().IniFilename = nullptr;
    ImGui_ImplSdlGL2_Init(window, nullptr);
    // Parks the pointer in the corner, so hover effects do not depend on where it was.
    SDL_WarpMouseInWindow(window, 0, 0);
    Document* document = document_create();
    document->show("docs/window.md", nullptr, false);
    int width = 0, height = 0;
    for (int frame = 0; frame < 4; ++frame) {
        for (SDL_Event event; SDL_PollEvent(&event);) ImGui_ImplSdlGL2_ProcessEvent(&driver, &event);
        ImGui_ImplSdlGL2_NewFrame(&driver, window);
        document->update(&driver, nullptr);
        ImGui::Render();
        // The drawable can have more pixels than the 640 by 480 window on a dense display. The
        // viewport and the final read both use this size.
        SDL_GL_GetDrawableSize(window, &width, &height);
        glViewport(0, 0, width, height);
        glClearColor(0.1f, 0.1f, 0.1f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        ImGui_ImplSdlGL2_RenderDrawData(&driver, ImGui::GetDrawData());
    }
    bool written = writeFrame(argv[1], width, height);
    // The document goes while the GL context and ImGui still exist, and the backend shuts down
    // before the ImGui context it works with.
    document_destroy(document);
    ImGui_ImplSdlGL2_Shutdown();
    ImGui::DestroyContext();
    driver_sdl_power_off(&driver, false);
    driver_sdl_close();
    return written ? 0 : 1;
}
