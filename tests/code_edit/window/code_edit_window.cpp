// The driver's code-edit control in a real window, for the mouse rules that
// SDL's dummy video driver cannot give (its mouse state never changes): the
// control draws on a headless driver's software renderer as in the player,
// each frame is copied into the window, and every change of the selection
// is printed as "selection L:C-L:C cursor L:C". Ends when the window is
// asked to close.
#include <SDL.h>
#include <SDL2_gfxPrimitives.h>

#include <cstdio>
#include <string>

#include "code_edit_control.h"
#include "driver_sdl.h"

namespace {

constexpr int width = 320, height = 96;

std::string selectionLine(const CodeEditImpl& edit) {
    CodeEdit::Coordinates from, to;
    edit.getSelection(from, to);
    CodeEdit::Coordinates cursor = edit.getCursorPosition();
    char line[96];
    std::snprintf(line, sizeof line, "selection %d:%d-%d:%d cursor %d:%d", from.line, from.column, to.line, to.column,
                  cursor.line, cursor.column);
    return line;
}

void show(SDL_Renderer* renderer, SDL_Window* window) {
    SDL_Surface* shown = SDL_GetWindowSurface(window);
    if (!shown) return;
    SDL_RenderReadPixels(renderer, nullptr, shown->format->format, shown->pixels, shown->pitch);
    SDL_UpdateWindowSurface(window);
}

}  // namespace

int main() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::printf("cannot start SDL: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("code edit", 0, 0, width, height, 0);
    DriverSdl driver{false, nullptr, nullptr, nullptr};
    driver.canvasWidth(width);
    driver.canvasHeight(height);
    if (!window || !driver.openHeadless()) {
        std::printf("cannot open the window or the renderer: %s\n", SDL_GetError());
        return 1;
    }
    gfxPrimitivesSetFont(nullptr, 0, 0);
    DriverCodeEdit* control = driver_sdl_code_edit_open(&driver);
    std::string text = "alpha beta gamma\ndelta epsilon zeta";
    for (int i = 3; i <= 30; ++i) text += "\nline " + std::to_string(i);
    control->text(text.c_str(), 0);
    auto* edit = static_cast<CodeEditImpl*>(control);
    Vec4F rect{0, 0, width, height};
    std::string printed;
    for (bool quit = false; !quit;) {
        SDL_Event event;
        while (SDL_PollEvent(&event) && !quit) control->event(&driver, &event, &quit);
        SDL_SetRenderTarget(driver.renderer(), nullptr);
        SDL_SetRenderDrawColor(driver.renderer(), 0, 0, 0, 255);
        SDL_RenderClear(driver.renderer());
        control->update(&driver, 0, nullptr, &rect, nullptr);
        show(driver.renderer(), window);
        std::string now = selectionLine(*edit);
        if (now != printed) {
            std::printf("%s\n", now.c_str());
            std::fflush(stdout);
            printed = now;
        }
        SDL_Delay(10);  // frame pacing: the tests wait on what is printed and drawn
    }
    driver_sdl_code_edit_close(control);
    driver.closeHeadless();
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
