// Stands in for the player around the SDL driver: powers it on, shows the
// splash until the stand-in boot has run, then shows one surface the
// program filled, scaled into the window through the GUI backend, until the
// window is closed; then powers off. The boot ends when the file named by
// the first argument appears (or after twenty seconds), so a test can look at
// the splash first.
#include <SDL.h>
#include <imgui.h>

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

// The test picture: four quadrants and a white frame on the canvas, in the
// red-blue exchanged order the renderer's readback expects.
void paint(SDL_Renderer* renderer, int w, int h) {
    auto fill = [renderer](SDL_Rect rect, Uint8 r, Uint8 g, Uint8 b) {
        SDL_SetRenderDrawColor(renderer, b, g, r, 255);
        SDL_RenderFillRect(renderer, &rect);
    };
    fill({0, 0, w, h}, 255, 255, 255);
    fill({4, 4, w / 2 - 4, h / 2 - 4}, 255, 0, 0);
    fill({w / 2, 4, w / 2 - 4, h / 2 - 4}, 0, 255, 0);
    fill({4, h / 2, w / 2 - 4, h / 2 - 4}, 0, 0, 255);
    fill({w / 2, h / 2, w / 2 - 4, h / 2 - 4}, 255, 255, 0);
}

struct CanvasLayer : RecordingLayer {
    using RecordingLayer::RecordingLayer;
    bool painted = false;

    static void destroy(Driven* layer) { delete static_cast<CanvasLayer*>(layer); }
    Destroyer dtor() override { return destroy; }

    void open(Driver* driver, const DriverConfig&, void* window, void*) override {
        ImGui_SdlGL_Init(driver->effects(), static_cast<SDL_Window*>(window));
        ImGui::GetIO().IniFilename = nullptr;
    }

    void close(Driver* driver) override { ImGui_SdlGL_Shutdown(driver->effects()); }

    void update(Driver* driver, const Effects* effects, void* event) override {
        ImGui_SdlGL_ProcessEvent(driver, effects, static_cast<SDL_Event*>(event));
    }

    void render(Driver* driver, const Effects* effects, DriverSurface* surfaces, unsigned long count, bool,
                DriverInputTypes) override {
        if (!count) return;
        DriverSurface& canvas = surfaces[0];
        if (!painted) {
            driver->prepareSurface(0);
            paint(driver->renderer(), canvas.width, canvas.height);
            driver->renderSurface(canvas);
            painted = true;
            printf("Surface shown.\n");
            fflush(stdout);
        }
        ImGui_SdlGL_NewFrame(driver, effects, driver->window());
        ImVec2 size = ImGui::GetIO().DisplaySize;
        ImGui::GetBackgroundDrawList()->AddImage((ImTextureID)(intptr_t)canvas.glTexture, ImVec2(0, 0), size);
        ImGui_SdlGL_Flush(driver, effects, driver->window());
    }
};

// The interpreter thread's part: the boot ends when the marker appears,
// and the interpreter closes as soon as the driver says it quits.
void interpreter_thread(Driver* driver, const char* marker) {
    DriverManager::instance()->driving().wait();
    for (int i = 0; i < 2000 && !std::filesystem::exists(marker); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    driver->interpreting().notify();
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
    std::vector<std::string> log;
    driver->driven(new CanvasLayer(&log, "canvas"));
    std::thread interpreter(interpreter_thread, driver, marker);
    driver->run();
    interpreter.join();
    DriverManager::instance()->remove(driver);
    driver_sdl_destroy(driver);
    driver_close();
    driver_sdl_close();
    lmp_dispose();
    return 0;
}
