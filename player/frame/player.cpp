// The player frame: the player's record made at the shell's open and
// released at its close, the window events, and one frame of the player's
// windows with, on the very first frame, the start of the disk's program.
#include "player.h"

#include <SDL.h>
#include <imgui.h>

#include <cstdio>
#include <new>
#include <utility>

#include "audio.h"
#include "disk.h"
#include "driver_sdl_assets.h"
#include "file_info.h"
#include "gui.h"
#include "imgui_sdl_opengl_selector.h"
#include "lib_system.h"
#include "lmp_interpreter.h"
#include "pad_images.h"
#include "path.h"
#include "player_canvas.h"
#include "player_paths.h"
#include "player_windows.h"

namespace {

// SDL's full-screen-at-desktop-size flags.
constexpr Uint32 FULL_SCREEN_FLAGS = SDL_WINDOW_FULLSCREEN_DESKTOP;

struct PadImage {
    DriverSurface PlayerStates::*surface;
    const unsigned char* bytes;
    unsigned size;
};

const PadImage PAD_IMAGES[] = {
    {&PlayerStates::padPortraitTop, RES_IMAGE_PAD_PORTRAIT_TOP, RES_IMAGE_PAD_PORTRAIT_TOP_SIZE},
    {&PlayerStates::padPortraitBottom, RES_IMAGE_PAD_PORTRAIT_BOTTOM, RES_IMAGE_PAD_PORTRAIT_BOTTOM_SIZE},
    {&PlayerStates::padLandscapeLeft, RES_IMAGE_PAD_LANDSCAPE_LEFT, RES_IMAGE_PAD_LANDSCAPE_LEFT_SIZE},
    {&PlayerStates::padLandscapeRight, RES_IMAGE_PAD_LANDSCAPE_RIGHT, RES_IMAGE_PAD_LANDSCAPE_RIGHT_SIZE},
    {&PlayerStates::keyboardImage, RES_IMAGE_PAD_KEYBOARD, RES_IMAGE_PAD_KEYBOARD_SIZE},
};

void exchange_red_and_blue(Driver* driver, Color4B* colors) {
    for (int i = 0; i < driver->paletteColorCount(colors); ++i) std::swap(colors[i].r, colors[i].b);
}

void load_palette_and_tiles(Driver* driver) {
    driver->lockPalette();
    Color4B* colors = driver_sdl_palette_load(driver, "main.palette", nullptr, true);
    if (!colors) colors = driver_sdl_palette_load(driver, "templates/main.palette", nullptr, false);
    if (colors) {
        exchange_red_and_blue(driver, colors);
        driver->addPalette(colors);
    }
    if (DriverTiles* tiles = driver_sdl_tiles_load(driver, driver->activePalette(), "main.tiles", true))
        driver->addTiles(tiles);
    driver->unlockPalette();
}

// The batch surfaces, the script's input kinds and the on-screen pad are
// cleared too, when the driver has them.
void reset_driver(Driver* driver) {
    driver->autoClear(true);
    driver->setRendererInterpolator("nil");
    driver->setRendererOrderBy("nil");
    driver->usingColor(Color4B{255, 255, 255, 255});
    driver->usingTouch(true);
    for (int i = 0; i < driver->surfaceCount(); ++i) driver->prepareSurface(i);
    driver->inputRequested();
    driver->lockGamepad();
    driver->onscreenGamepad();
    driver->unlockGamepad();
}

// Where the player finds nothing to run it says where it looked and what
// was missing: a new author's first mistake is most often a disk in the
// wrong place.
void tell_nothing_to_run(const std::string& folder, bool existed, bool made) {
    const char* missing = existed ? (made ? "its content folder holds no \".bas\" source" : "the folder holds no file")
                                  : (made ? "the folder was missing (an empty one is made)"
                                          : "the folder is missing and cannot be made");
    fprintf(stderr, "No program to run in %s: %s.\n", folder.c_str(), missing);
}

// Opens the disk and posts its entry; without a disk nothing is posted.
// Everything the program needs is in place before the interpreter thread
// can see the entry.
void start_program(Driver* driver, PlayerStates* s) {
    s->started = true;
    LMPInterpreter* p = driver->interpreter();
    std::string path = player_disk_folder();
    bool existed = Path::existsDirectory(path.c_str());
    Disk* disk = disk_create("PLAYER", path.c_str());
    if (!disk) return tell_nothing_to_run(path, existed, false);
    disk->load(nullptr);
    std::string entryName;
    std::string entry = disk->mainEntry(entryName);
    if (entry.empty()) tell_nothing_to_run(path, existed, true);
    s->filePather = PlayerStates::pather(disk->directory()->fullPath().c_str());
    if (p) lmp_set_file_pather(p, &s->filePather);
    player_prepare_driver(driver);
    if (p) audio_reset(lmp_get_audio(p));
    if (p) lmp_debug_set_entry(p, disk->content()->fullPath().c_str(), entry.c_str(), nullptr);
    disk_destroy(disk);
}

// Escape pauses and resumes the game, except in a frame that follows one
// with a player modal window: the press that closed that window is not
// also a pause.
void modal_bookkeeping_and_pause_key(Driver* driver, Gui* gui, PlayerStates* s) {
    s->blockingCount = 0;
    if (s->modalCount != 0) {
        s->modalCount = 0;
        return;
    }
    if (!player::utils::escape()) return;
    if (gui->isPausedInGame(driver))
        gui->onResumedInGame(driver);
    else if (gui->allowPauseInGame(driver))
        gui->onPausedInGame(driver);
}

// Full screen and maximize wait until the driver has shown a frame.
void apply_pending_window_state(Driver* driver, PlayerStates* s) {
    if (!driver->posted()) return;
    SDL_Window* window = driver->window();
    if (s->fullScreenPending == 1) {
        s->fullScreenPending = 0;
        SDL_SetWindowFullscreen(window, SDL_GetWindowFlags(window) | FULL_SCREEN_FLAGS);
        s->settings.maximizeWindow = false;
        s->maximizePending = false;
        return;
    }
    if (s->fullScreenPending == 2) {
        s->fullScreenPending = 0;
        SDL_SetWindowFullscreen(window, SDL_GetWindowFlags(window) & ~FULL_SCREEN_FLAGS);
    }
    if (s->maximizePending) {
        s->maximizePending = false;
        SDL_MaximizeWindow(window);
    }
}

}  // namespace

PlayerStates* player_states(Gui* gui) { return gui ? static_cast<PlayerStates*>(gui->states()) : nullptr; }

void player_prepare_driver(Driver* driver) {
    load_palette_and_tiles(driver);
    reset_driver(driver);
    driver->fps(60.0f, 30.0f);
}

void player_open(Driver* driver, Gui* gui) {
    char* memory = lmp_pop_mem(sizeof(PlayerStates));
    if (!memory) return;
    PlayerStates* s = new (memory) PlayerStates();
    gui->states(s);
    driver->createSurface(s->canvas, driver->canvasWidth(), driver->canvasHeight());
    s->config = driver->config();
    for (const PadImage& pad : PAD_IMAGES) player_load_surface(driver, s->*pad.surface, pad.bytes, pad.size);
    system_set_api_get_clipboard_text_enabled(false);
    system_set_api_sys_enabled(false);
    s->loadPlayerPersist(driver);
}

void player_close(Driver* driver, Gui* gui) {
    PlayerStates* s = player_states(gui);
    if (!s) return;
    int display = driver->window() ? SDL_GetWindowDisplayIndex(driver->window()) : 0;
    s->settings.monitorIndex = display >= 0 && display < SDL_GetNumVideoDisplays() ? display : 0;
    s->savePlayerPersist(driver);
    for (const PadImage& pad : PAD_IMAGES) driver->destroySurface(s->*pad.surface);
    driver->destroySurface(s->canvas);
    s->~PlayerStates();
    lmp_push_mem(reinterpret_cast<char*>(s));
    gui->states(nullptr);
}

void player_render(Driver* driver, Gui* gui, DriverSurface*, std::size_t, DriverSurface** canvasOut,
                   DriverInputTypes inputs) {
    PlayerStates* s = player_states(gui);
    if (!s) return;
    ImGui_SdlGL_GetRenderableSize(driver->window(), &s->settings.displayWidth, &s->settings.displayHeight);
    modal_bookkeeping_and_pause_key(driver, gui, s);
    player_draw_windows(driver, gui, s);
    if (!s->started) start_program(driver, s);
    DriverSurface* canvas = nullptr;
    bool decorated = false;
    // Read once: the interpreter thread may stop the program meanwhile, and
    // the game window and the keyboard area below it go together.
    bool running = !driver->stopped();
    if (running) {
        player::gameCanvas(driver, gui, s, nullptr, 0, inputs, decorated);
        canvas = &s->canvas;
    }
    if (canvasOut) *canvasOut = canvas;
    if (s->settings.onscreenKeyboardEnabled && running) player::keyboardArea(driver, s, decorated);
    apply_pending_window_state(driver, s);
}

void player_moved(Gui* gui, int x, int y) {
    if (PlayerStates* s = player_states(gui)) {
        s->settings.displayX = x;
        s->settings.displayY = y;
    }
}

void player_maximized(Gui* gui) {
    if (PlayerStates* s = player_states(gui)) s->settings.maximizeWindow = true;
}

void player_restored(Gui* gui) {
    if (PlayerStates* s = player_states(gui)) s->settings.maximizeWindow = false;
}

void player_resized(Driver* driver, Gui* gui, int width, int height, bool canvasChanged) {
    PlayerStates* s = player_states(gui);
    if (!s || !canvasChanged) return;
    driver->canvasWidth(width);
    driver->canvasHeight(height);
    driver->loseSurface(s->canvas, width, height, false);
}

// Empty by design: the player frame has nothing that scrolls.
void player_wheel_scrolled(Driver*, Gui*, int, int, int, int) {}

// Regaining the focus does nothing: the game stays paused until resumed.
void player_focus_changed(Driver* driver, Gui* gui, bool gained) {
    PlayerStates* s = player_states(gui);
    if (!s || !s->settings.pauseOnFocusLost || gained || !gui->allowPauseInGame(driver)) return;
    s->savePlayerPersist(driver);
    s->loadPlayerPersist(driver);
    gui->onPausedInGame(driver);
}

// Empty by design: the pause menu shows the pause itself, and printed text
// goes to standard output, not into the window.
void player_on_paused(Gui*) {}

void player_on_print(Gui*, const char*) {}

void player_show_input_config(Driver*, Gui* gui) {
    if (PlayerStates* s = player_states(gui)) {
        s->showInputConfig = true;
        s->waitingPad = s->waitingButton = -1;
    }
}

void player_show_option(Driver*, Gui* gui) {
    if (PlayerStates* s = player_states(gui)) s->showOptions = true;
}

void player_show_about(Driver*, Gui* gui) {
    if (PlayerStates* s = player_states(gui)) s->showAbout = true;
}

// Empty by design: the player has no document viewer and takes no
// screenshots.
void player_show_document(Driver*, Gui*, const char*) {}

bool player_allow_screenshot(Driver*, Gui*) { return false; }

bool player_allow_menu_item_operation(Driver*, Gui* gui) {
    PlayerStates* s = player_states(gui);
    return s && s->modalCount == 0;
}
