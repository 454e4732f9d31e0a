#pragma once
// The player frame: the record of the player's options, window geometry and
// windows (PlayerStates), its per-disk settings file, and the player_
// functions through which the GUI shell hands the player its life, its
// window events and one frame at a time.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "driver.h"
#include "file.h"
#include "script_dialogs.h"

class Gui;
class Persist;

// What "persistence_player.json" keeps, one member per key.
struct PlayerSettings {
    bool maximizeWindow = false;
    bool fixCanvasRatio = true;
    bool fullScreen = false;
    int displayX = 0;
    int displayY = 0;
    // The window's drawable size, written every frame.
    int displayWidth = 0;
    int displayHeight = 0;
    int monitorIndex = 0;
    bool showStat = false;
    bool pauseOnFocusLost = true;
    bool onscreenGamepadEnabled = false;
    bool onscreenGamepadSwapAB = false;
    float onscreenGamepadScale = 1.0f;
    float onscreenGamepadPaddingX = 8.0f;
    float onscreenGamepadPaddingY = 12.0f;
    bool onscreenKeyboardEnabled = false;
    // Height of the keyboard area in percent of the window height.
    float onscreenKeyboardSize = 25.0f;
    // The two security switches, mirrored into the system library.
    bool apiGetClipboardTextEnabled = false;
    bool apiSysEnabled = false;

    bool operator==(const PlayerSettings& other) const = default;
};

// The gamepad bindings as the settings file keeps them: six per pad.
typedef std::vector<DriverButton> PlayerBindings;

struct PlayerStates {
    // The interpreter holds this mapper's address from the first frame on.
    FilePather filePather;
    // The driver's batch surfaces are composed into it every frame.
    DriverSurface canvas;
    // The size the canvas was drawn at in the previous frame.
    float canvasOnScreenWidth = 0;
    float canvasOnScreenHeight = 0;
    // Frames in which the game window still takes the keyboard focus.
    int focusFrames = 2;
    // The handheld case around a fixed-ratio canvas, and the keyboard area.
    DriverSurface padPortraitTop, padPortraitBottom, padLandscapeLeft, padLandscapeRight, keyboardImage;
    DriverConfig config;
    // The first frame has started the disk's program.
    bool started = false;
    // Widths of the options window and the message popup are multiplied by it.
    float windowScale = 1.0f;
    // Carried out once the driver has shown its first frame.
    bool maximizePending = false;
    // 0 nothing, 1 enter full screen, 2 leave it.
    int fullScreenPending = 0;
    PlayerSettings settings;
    int restoreWidth = 0;
    int restoreHeight = 0;
    // The input popup showed its text field in this frame.
    bool textInput = false;
    float overlayWidth = 0;
    float overlayHeight = 0;
    bool showInputConfig = false;
    int waitingPad = -1;
    int waitingButton = -1;
    bool showOptions = false;
    bool showAbout = false;
    // What the running program asked of the window: input, messages, the
    // error and assertion reports, file dialogs. Held apart, as its locks
    // stay where they are while the record may be moved.
    std::unique_ptr<ScriptDialogs> dialogs = std::make_unique<ScriptDialogs>();
    // The player's modal windows drawn so far in this frame (at its start:
    // in the previous one), and of them the script dialogs.
    int modalCount = 0;
    int blockingCount = 0;
    // The settings store, between a load and the next save.
    Persist* store = nullptr;
    // What the settings file held when it was last loaded, so that a save
    // with nothing changed leaves the file alone.
    bool settingsFound = false;
    PlayerSettings settingsLoaded;
    PlayerBindings bindingsLoaded;

    void loadPlayerPersist(Driver* driver);
    void savePlayerPersist(Driver* driver);
    // The script path resolver on a disk folder (a copy of root is kept).
    static FilePather pather(const char* root);
};

// The player's record, or null outside player_open ... player_close.
PlayerStates* player_states(Gui* gui);

void player_open(Driver* driver, Gui* gui);
void player_close(Driver* driver, Gui* gui);
// One player frame inside the shell's ImGui frame; canvasOut, when given,
// receives the canvas drawn, or null in a frame without a game window.
void player_render(Driver* driver, Gui* gui, DriverSurface* layers, std::size_t count, DriverSurface** canvasOut,
                   DriverInputTypes inputs);
void player_moved(Gui* gui, int x, int y);
void player_maximized(Gui* gui);
void player_restored(Gui* gui);
void player_resized(Driver* driver, Gui* gui, int width, int height, bool canvasChanged);
void player_wheel_scrolled(Driver* driver, Gui* gui, int dx, int dy, int canvasX, int canvasY);
// Losing the focus saves the settings and pauses the game, when the user
// and the configuration allow it.
void player_focus_changed(Driver* driver, Gui* gui, bool gained);
void player_on_paused(Gui* gui);
void player_on_print(Gui* gui, const char* text);
void player_show_input_config(Driver* driver, Gui* gui);
void player_show_option(Driver* driver, Gui* gui);
void player_show_about(Driver* driver, Gui* gui);
void player_show_document(Driver* driver, Gui* gui, const char* path);
bool player_allow_screenshot(Driver* driver, Gui* gui);
// True when the last frame showed none of the player's modal windows.
bool player_allow_menu_item_operation(Driver* driver, Gui* gui);

// Readies the driver for a disk's program: the content folder's palette
// (else the working directory's template) with red and blue exchanged, its
// tiles, the renderer settings and the frame rates. The headless host does
// the same for its windowless driver.
void player_prepare_driver(Driver* driver);
