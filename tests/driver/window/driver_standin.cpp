// Stands in for the player around the SDL driver: powers it on, shows the
// splash until the stand-in boot has run, then runs a small scene until the
// window is closed; then powers off. The boot ends when the file named by
// the first argument appears (or after two minutes), so a test can look
// at the splash first.
//
// The scene is recorded on a script thread at 30 frames a second and shown
// by the render loop at 60: four quadrants in a white frame and a black
// square that slides from left to right over the first ten seconds (long
// enough for a loaded machine to look at it while it moves) and then stays;
// over the red quadrant, a checked badge uploaded from pixels. The script
// thread reports the first frame in which the space key is down and the
// first in which it was released.
#include <SDL.h>
#include <imgui.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "driver_sdl.h"
#include "imgui_sdl_opengl_selector.h"
#include "lib_shader.h"
#include "lmp_interpreter.h"
#include "recording_layer.h"

namespace {

constexpr int MOVING_FRAMES = 300;

// An 8 x 8 picture made from pixels: blue and white checks, shown over the
// red quadrant. Uploading it while the renderer draws into the canvas must
// keep its own pixels.
struct Badge {
    std::array<Color4B, 64> pixels;
    DriverSurface surface;

    Badge() {
        for (int i = 0; i < 64; ++i)
            pixels[i] = (i / 8 + i % 8) % 2 ? Color4B{255, 255, 255, 255} : Color4B{0, 0, 255, 255};
    }
};

// Shows the canvas batch scaled over the whole window, and the badge.
struct CanvasLayer : RecordingLayer {
    using RecordingLayer::RecordingLayer;
    Badge badge;

    static void destroy(Driven* layer) { delete static_cast<CanvasLayer*>(layer); }
    Destroyer dtor() override { return destroy; }

    void open(Driver* driver, const DriverConfig&, void* window, void*) override {
        ImGui_SdlGL_Init(driver->effects(), static_cast<SDL_Window*>(window));
        ImGui::GetIO().IniFilename = nullptr;
    }

    void close(Driver* driver) override {
        driver->destroySurface(badge.surface);
        ImGui_SdlGL_Shutdown(driver->effects());
    }

    void update(Driver* driver, const Effects* effects, void* event) override {
        ImGui_SdlGL_ProcessEvent(driver, effects, static_cast<SDL_Event*>(event));
    }

    void render(Driver* driver, const Effects* effects, DriverSurface* surfaces, unsigned long count, bool,
                DriverInputTypes) override {
        if (!count) return;
        DriverSurface& canvas = surfaces[0];
        SDL_SetRenderTarget(driver->renderer(), canvas.texture);
        driver->renderSurface(canvas);
        if (!badge.surface.glTexture) {
            driver->createSurface(badge.surface, 8, 8, badge.pixels.data());
            driver->renderSurface(badge.surface);
        }
        ImGui_SdlGL_NewFrame(driver, effects, driver->window());
        ImVec2 size = ImGui::GetIO().DisplaySize;
        ImDrawList* list = ImGui::GetBackgroundDrawList();
        list->AddImage((ImTextureID)(intptr_t)canvas.glTexture, ImVec2(0, 0), size);
        list->AddImage((ImTextureID)(intptr_t)badge.surface.glTexture, ImVec2(32, 32), ImVec2(64, 64));
        ImGui_SdlGL_Flush(driver, effects, driver->window());
    }
};

void fill(Driver* driver, long id, float x1, float y1, float x2, float y2, Color4B color) {
    driver->rect(id, x1, y1, x2, y2, true, &color);
}

// One script frame of the scene; the same ids every frame, so the render
// side blends the square between its positions.
void record_scene(Driver* driver, int frame) {
    int w = driver->canvasWidth(), h = driver->canvasHeight();
    fill(driver, 1, 0, 0, w - 1, h - 1, {255, 255, 255, 255});
    fill(driver, 2, 4, 4, w / 2 - 1, h / 2 - 1, {255, 0, 0, 255});
    fill(driver, 3, w / 2, 4, w - 5, h / 2 - 1, {0, 255, 0, 255});
    fill(driver, 4, 4, h / 2, w / 2 - 1, h - 5, {0, 0, 255, 255});
    fill(driver, 5, w / 2, h / 2, w - 5, h - 5, {255, 255, 0, 255});
    float x = 10.0f + 120.0f * (float)std::min(frame, MOVING_FRAMES) / MOVING_FRAMES;
    fill(driver, 6, x, h / 2 - 6, x + 11, h / 2 + 5, {0, 0, 0, 255});
}

void report_once(bool seen, bool& reported, const char* line) {
    if (!seen || reported) return;
    reported = true;
    printf("%s\n", line);
    fflush(stdout);
}

// The interpreter thread's part: the boot ends when the marker appears;
// then a script frame at a time until the driver says it quits, and the
// interpreter counts as closed.
void script_thread(Driver* driver, LMPInterpreter* p, const char* marker) {
    DriverManager::instance()->driving().wait();
    for (int i = 0; i < 12000 && !std::filesystem::exists(marker); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    driver->interpreting().notify();
    bool down = false, released = false;
    for (int frame = 0; !lmp_debug_get_quitted(p); ++frame) {
        record_scene(driver, frame);
        report_once(driver->key(SDLK_SPACE), down, "Space down.");
        report_once(driver->keyp(SDLK_SPACE), released, "Space released.");
        driver->sync(p);
    }
    driver->interpreting().notify();
}

}  // namespace

int main(int argc, char** argv) {
    const char* marker = argc > 1 ? argv[1] : "boot.done";
    lmp_init();
    driver_open(nullptr);
    driver_sdl_open();
    DriverConfig config;
    Driver* driver = driver_sdl_create(false, true, nullptr, nullptr, nullptr, &config);
    driver->fps(60.0f, 30.0f);
    LMPInterpreter* p = nullptr;
    lmp_open(&p);
    lmp_debug_set_stopped(p, false);
    driver->interpreter(p);
    std::vector<std::string> log;
    driver->driven(new CanvasLayer(&log, "canvas"));
    std::thread script(script_thread, driver, p, marker);
    driver->run();
    script.join();
    DriverManager::instance()->remove(driver);
    driver_sdl_destroy(driver);
    lmp_close(&p);
    driver_close();
    driver_sdl_close();
    lmp_dispose();
    return 0;
}
