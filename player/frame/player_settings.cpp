// The player's per-disk settings file "persistence_player.json": the
// options, the window geometry and the gamepad bindings.
#include <SDL.h>

#include <cstring>
#include <string>

#include "imgui_sdl_opengl_selector.h"
#include "lib_system.h"
#include "persist.h"
#include "player.h"
#include "player_paths.h"

namespace {

// The length of DEFAULT_KEYS as well as the buttons stored per pad. Raised without adding keys,
// the array's tail is zero-filled, so the new buttons of pad 0 would default to
// SDL_SCANCODE_UNKNOWN.
constexpr int BUTTONS_PER_PAD = 6;
// Pad 0's keyboard defaults: left, right, up, down, A, B.
constexpr SDL_Scancode DEFAULT_KEYS[BUTTONS_PER_PAD] = {SDL_SCANCODE_A, SDL_SCANCODE_D, SDL_SCANCODE_W,
                                                        SDL_SCANCODE_S, SDL_SCANCODE_J, SDL_SCANCODE_K};
// The kind given to pad 0's default buttons. It goes into the file as the "dev" value, so
// renumbering it would change the meaning of files already written.
constexpr int DEVICE_KEYBOARD = 2;

// Reading and writing both build their keys here, which keeps them matched: pad 0, button 4, field
// "dev" gives "button_0_4_dev".
std::string button_key(int pad, int button, const char* field) {
    return "button_" + std::to_string(pad) + "_" + std::to_string(button) + "_" + field;
}

template <typename T>
void read(Persist* store, const char* key, T& field, T fallback) {
    store->touch(key);
    store->get(key, field, fallback);
}

// The field's present value is its own fallback. The other overload takes the fallback by value,
// so it is copied before the store can write to the field.
template <typename T>
void read(Persist* store, const char* key, T& field) {
    read(store, key, field, field);
}

// The store is asked for an int and the result is narrowed, the reverse of the widening in
// write_bindings. The field's present value serves as the fallback.
void read_int16(Persist* store, const std::string& key, std::int16_t& field) {
    int value = field;
    read(store, key.c_str(), value);
    field = (std::int16_t)value;
}

// Changes the driver's live buttons in place and returns a copy of them, pad by pad and button by
// button. loadPlayerPersist keeps that copy as the baseline for same_bindings.
PlayerBindings read_bindings(Driver* driver, Persist* store) {
    PlayerBindings all;
    // The buttons are edited through the pointer gamepad() returns, so the lock spans the whole
    // loop. A return added inside it would have to unlock first.
    driver->lockGamepad();
    for (int pad = 0; pad < driver->gamepadCount(); ++pad) {
        DriverButton* buttons = driver->gamepad(pad);
        for (int b = 0; b < BUTTONS_PER_PAD; ++b) {
            // Must come before the reads, which take the current value as fallback. Pad 0 thus
            // falls back to the keyboard (button 4 to SDL_SCANCODE_J), while the other pads fall
            // back to what the driver already holds.
            if (pad == 0) buttons[b] = DriverButton{DEVICE_KEYBOARD, 0, (std::int16_t)DEFAULT_KEYS[b]};
            read(store, button_key(pad, b, "dev").c_str(), buttons[b].kind);
            read_int16(store, button_key(pad, b, "index"), buttons[b].joystick);
            read_int16(store, button_key(pad, b, "value"), buttons[b].code);
            all.push_back(buttons[b]);
        }
    }
    driver->unlockGamepad();
    return all;
}

// Puts the live bindings into the store, which alone writes no file. The copy returned has the
// same order as that of read_bindings, because same_bindings compares position by position.
PlayerBindings write_bindings(Driver* driver, Persist* store) {
    PlayerBindings all;
    driver->lockGamepad();
    for (int pad = 0; pad < driver->gamepadCount(); ++pad) {
        DriverButton* buttons = driver->gamepad(pad);
        for (int b = 0; b < BUTTONS_PER_PAD; ++b) {
            store->set(button_key(pad, b, "dev").c_str(), (int)buttons[b].kind);
            store->set(button_key(pad, b, "index").c_str(), (int)buttons[b].joystick);
            store->set(button_key(pad, b, "value").c_str(), (int)buttons[b].code);
            all.push_back(buttons[b]);
        }
    }
    driver->unlockGamepad();
    return all;
}

// Comparing the sizes first makes a changed pad count a difference and keeps memcmp within both
// arrays: going from 3 pads to 2 compares 18 records with 12 and stops there.
bool same_bindings(const PlayerBindings& a, const PlayerBindings& b) {
    return a.size() == b.size() && memcmp(a.data(), b.data(), a.size() * sizeof(DriverButton)) == 0;
}

// A size given on the command line wins over the stored one; a monitor of
// 0 or less there leaves the stored one.
void read_window_size(Persist* store, const DriverConfig& config, PlayerSettings& s) {
    store->touch("display_width");
    // Width and height are decided separately, so one can come from the command line and the other
    // from the file. A width below DRIVER_WINDOW_WIDTH counts as not given.
    if (config.width >= DRIVER_WINDOW_WIDTH)
        s.displayWidth = config.width;
    else
        store->get("display_width", s.displayWidth, s.displayWidth);
    store->touch("display_height");
    if (config.height < DRIVER_WINDOW_HEIGHT)
        store->get("display_height", s.displayHeight, s.displayHeight);
    else
        s.displayHeight = config.height;
    store->touch("monitor_index");
    if (config.monitor <= 0)
        store->get("monitor_index", s.monitorIndex, s.monitorIndex);
    else
        s.monitorIndex = config.monitor;
}

// A stored size other than the window's is applied around the window's
// centre.
void place_window(Driver* driver, const PlayerSettings& s) {
    SDL_Window* window = driver->window();
    if (!window || !s.displayWidth || !s.displayHeight) return;
    int x = 0, y = 0, w = 0, h = 0;
    // Position and size are taken before the resize, because the centring below needs the old
    // ones.
    SDL_GetWindowPosition(window, &x, &y);
    ImGui_SdlGL_GetRenderableSize(window, &w, &h);
    if (w == s.displayWidth && h == s.displayHeight) return;
    SDL_SetWindowSize(window, s.displayWidth, s.displayHeight);
    // Half the size difference moves the corner and keeps the centre: at x 100 and width 800, a
    // stored width of 1000 gives 100 + (800 - 1000) / 2 = 0, and the centre stays at 500.
    SDL_SetWindowPosition(window, x + (w - s.displayWidth) / 2, y + (h - s.displayHeight) / 2);
}

// SDL_WINDOW_FULLSCREEN_DESKTOP contains the SDL_WINDOW_FULLSCREEN bit, so the mask catches both
// kinds of full screen. A null window answers false.
bool maximized_or_full_screen(SDL_Window* window) {
    return window && (SDL_GetWindowFlags(window) & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN_DESKTOP));
}

void read_remaining(Persist* store, PlayerSettings& s) {
    read(store, "show_stat", s.showStat, false);
    read(store, "pause_on_focus_lost", s.pauseOnFocusLost, true);
    read(store, "onscreen_gamepad_enabled", s.onscreenGamepadEnabled, false);
    read(store, "onscreen_gamepad_swap_ab", s.onscreenGamepadSwapAB, false);
    read(store, "onscreen_gamepad_scale", s.onscreenGamepadScale);
    read(store, "onscreen_gamepad_padding_x", s.onscreenGamepadPaddingX, 8.0f);
    read(store, "onscreen_gamepad_padding_y", s.onscreenGamepadPaddingY, 12.0f);
    read(store, "onscreen_keyboard_enabled", s.onscreenKeyboardEnabled, false);
    read(store, "onscreen_keyboard_size", s.onscreenKeyboardSize, 25.0f);
    read(store, "api_get_clipboard_text_enabled", s.apiGetClipboardTextEnabled, false);
    // The switch is handed to the system library right after it is read, so a stored choice takes
    // effect on load. The same holds for the next one.
    system_set_api_get_clipboard_text_enabled(s.apiGetClipboardTextEnabled);
    read(store, "api_sys_enabled", s.apiSysEnabled, false);
    system_set_api_sys_enabled(s.apiSysEnabled);
}

// One overload per field type lets the table in owned_value pick the JSON type from the field's
// C++ type.
rapidjson::Value value_of(bool v) { return rapidjson::Value(v); }
rapidjson::Value value_of(int v) { return rapidjson::Value(v); }
rapidjson::Value value_of(float v) { return rapidjson::Value((double)v); }

// The record's value for the keys the player owns; false for a key it
// leaves as stored (the bindings, set before, and the keyboard switch). The
// window geometry is kept only from windowed use.
bool owned_value(const PlayerSettings& s, const char* key, rapidjson::Value& out) {
    bool windowed = !s.fullScreen && !s.maximizeWindow;
    // Built afresh on each call, since the values come from s. A new setting needs a row here to
    // be saved, besides its read in the loading code.
    struct Owned {
        const char* key;
        rapidjson::Value value;
        bool owned;
    } table[] = {
        {"maximize_window", value_of(s.maximizeWindow), true},
        {"fix_canvas_ratio", value_of(s.fixCanvasRatio), true},
        {"full_screen", value_of(s.fullScreen), true},
        {"display_x", value_of(s.displayX), windowed},
        {"display_y", value_of(s.displayY), windowed},
        {"display_width", value_of(s.displayWidth), windowed},
        {"display_height", value_of(s.displayHeight), windowed},
        {"monitor_index", value_of(s.monitorIndex), true},
        {"show_stat", value_of(s.showStat), true},
        {"pause_on_focus_lost", value_of(s.pauseOnFocusLost), true},
        {"onscreen_gamepad_enabled", value_of(s.onscreenGamepadEnabled), true},
        {"onscreen_gamepad_swap_ab", value_of(s.onscreenGamepadSwapAB), true},
        {"onscreen_gamepad_scale", value_of(s.onscreenGamepadScale), true},
        {"onscreen_gamepad_padding_x", value_of(s.onscreenGamepadPaddingX), true},
        {"onscreen_gamepad_padding_y", value_of(s.onscreenGamepadPaddingY), true},
        {"onscreen_keyboard_size", value_of(s.onscreenKeyboardSize), true},
        {"api_get_clipboard_text_enabled", value_of(s.apiGetClipboardTextEnabled), true},
        {"api_sys_enabled", value_of(s.apiSysEnabled), true},
    };
    for (Owned& entry : table)
        if (strcmp(entry.key, key) == 0) {
            // rapidjson values cannot be copied, hence the move. The value is moved out even when
            // owned is false; write_owned then ignores it.
            out = std::move(entry.value);
            return entry.owned;
        }
    return false;
}

// The callback savePlayerPersist gives to the store, with the settings as userdata. It answers
// true whether it replaced the value or left it as stored.
bool write_owned(lm_interpreter_t*, Json*, rapidjson::Document& output, const char* key, void* userdata) {
    rapidjson::Value value;
    if (!owned_value(*static_cast<const PlayerSettings*>(userdata), key, value)) return true;
    // AddMember appends without looking for an equal name, so without this removal the key would
    // appear twice in the output.
    output.RemoveMember(key);
    // The name is copied with the document's allocator, so the output does not depend on how long
    // key stays valid.
    output.AddMember(rapidjson::Value(key, output.GetAllocator()), value, output.GetAllocator());
    return true;
}

// Judges by content, not by what load answers: a store with no members counts as no settings
// found, which makes the next save write the file.
bool has_members(Persist* store) {
    bool any = false;
    store->foreach([&any](const char*, rapidjson::Value* value) { any = any || value; });
    return any;
}

}  // namespace

FilePather PlayerStates::pather(const char* root) { return player_file_pather(root); }

// Opens the store that savePlayerPersist later destroys. Each load needs its save before the next
// load, as the store pointer is simply replaced here.
void PlayerStates::loadPlayerPersist(Driver* driver) {
    store = persist_create(false);
    store->load(driver->interpreter(), orvane_persist_file_path().c_str());
    // Taken before the reads below use the store, so it reflects what load brought in.
    settingsFound = has_members(store);
    bindingsLoaded = read_bindings(driver, store);
    PlayerSettings& s = settings;
    read(store, "maximize_window", s.maximizeWindow, false);
    read(store, "fix_canvas_ratio", s.fixCanvasRatio, false);
    read(store, "full_screen", s.fullScreen, false);
    read(store, "display_x", s.displayX);
    read(store, "display_y", s.displayY);
    read_window_size(store, config, s);
    // Copied after read_window_size, so a size from the command line is included.
    restoreWidth = s.displayWidth;
    restoreHeight = s.displayHeight;
    // A reload while the window is maximized or full screen (on focus loss)
    // must not shrink it to the stored windowed size or ask for it again.
    if (!maximized_or_full_screen(driver->window())) {
        place_window(driver, s);
        // Full screen wins when both are stored as true. Only the request is noted here; the
        // window's mode is not changed.
        if (s.fullScreen)
            fullScreenPending = 1;
        else if (s.maximizeWindow)
            maximizePending = true;
    }
    read_remaining(store, s);
    // Taken last, so fallbacks and command line values do not count as changes. If an accepted
    // command line width of 1000 overrides a stored 800 and nothing else changes, the file keeps
    // 800.
    settingsLoaded = s;
}

// The file is rewritten only when a setting or a binding differs from what
// was loaded, or when there was no file yet; the store replaces it
// atomically.
void PlayerStates::savePlayerPersist(Driver* driver) {
    // Covers a save without a load and a second save in a row.
    if (!store) return;
    // Has to precede the save: write_owned passes over the binding keys, so the file gets what is
    // set in the store here.
    PlayerBindings bindings = write_bindings(driver, store);
    bool changed = !settingsFound || !(settings == settingsLoaded) || !same_bindings(bindings, bindingsLoaded);
    if (changed && !store->save(driver->interpreter(), write_owned, &settings, false))
        fprintf(stderr, "Cannot save the player settings: %s.\n", orvane_persist_file_path().c_str());
    // The store goes even when saving failed, so a failed save is reported but not retried. The
    // null makes further saves do nothing until the next load.
    persist_destroy(store);
    store = nullptr;
}
