/*
 * Connects ImGui's IO to SDL. Events arriving between frames update keys, text and wheel directly
 * but only latch mouse presses; the new-frame step then polls size, clock and mouse, merges in the
 * latched presses and applies the cursor ImGui asked for. It has to run before ImGui::NewFrame,
 * which reads those values. Init needs an existing ImGui context and creates the system cursors
 * that shutdown frees.
 */
#include "imgui_impl_sdl_platform.h"

#include <imgui.h>

namespace {

// Zero means no frame has been timed since init, so there is no interval to measure yet.
Uint64 previous_counter = 0;
Uint64 counter_frequency = 0;
// Presses seen since the last frame, in ImGui's button order: left, right, middle.
bool mouse_pressed[3] = {false, false, false};
// Indexed by ImGui's cursor number. Shapes that init does not create stay null and are shown as
// the arrow.
SDL_Cursor* cursors[ImGuiMouseCursor_COUNT] = {};

// SDL hands out a copy that the caller must free. The copy is kept until the next call because
// ImGui goes on reading the returned pointer after this function ends.
const char* get_clipboard_text(void*) {
    static char* text = nullptr;
    if (text) SDL_free(text);
    text = SDL_GetClipboardText();
    return text;
}

void set_clipboard_text(void*, const char* text) { SDL_SetClipboardText(text); }

}  // namespace

void imgui_sdl_map_keys(ImGuiIO& io) {
    const int pairs[][2] = {
        {ImGuiKey_Tab, SDL_SCANCODE_TAB},        {ImGuiKey_LeftArrow, SDL_SCANCODE_LEFT},
        {ImGuiKey_RightArrow, SDL_SCANCODE_RIGHT}, {ImGuiKey_UpArrow, SDL_SCANCODE_UP},
        {ImGuiKey_DownArrow, SDL_SCANCODE_DOWN}, {ImGuiKey_PageUp, SDL_SCANCODE_PAGEUP},
        {ImGuiKey_PageDown, SDL_SCANCODE_PAGEDOWN}, {ImGuiKey_Home, SDL_SCANCODE_HOME},
        {ImGuiKey_End, SDL_SCANCODE_END},        {ImGuiKey_Insert, SDL_SCANCODE_INSERT},
        {ImGuiKey_Delete, SDL_SCANCODE_DELETE},  {ImGuiKey_Backspace, SDL_SCANCODE_BACKSPACE},
        {ImGuiKey_Space, SDL_SCANCODE_SPACE},    {ImGuiKey_Enter, SDL_SCANCODE_RETURN},
        {ImGuiKey_Escape, SDL_SCANCODE_ESCAPE},  {ImGuiKey_A, SDL_SCANCODE_A},
        {ImGuiKey_C, SDL_SCANCODE_C},            {ImGuiKey_V, SDL_SCANCODE_V},
        {ImGuiKey_X, SDL_SCANCODE_X},            {ImGuiKey_Y, SDL_SCANCODE_Y},
        {ImGuiKey_Z, SDL_SCANCODE_Z},
    };
    // The map's values are indices into KeysDown, which the event handler fills by scancode; both
    // must use the same numbering.
    for (const auto& pair : pairs) io.KeyMap[pair[0]] = pair[1];
}

void imgui_sdl_platform_init(SDL_Window*) {
    ImGuiIO& io = ImGui::GetIO();
    io.BackendFlags |= ImGuiBackendFlags_HasMouseCursors;
    imgui_sdl_map_keys(io);
    io.SetClipboardTextFn = set_clipboard_text;
    io.GetClipboardTextFn = get_clipboard_text;
    io.ClipboardUserData = nullptr;
    cursors[ImGuiMouseCursor_Arrow] = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    cursors[ImGuiMouseCursor_TextInput] = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_IBEAM);
    cursors[ImGuiMouseCursor_ResizeAll] = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_SIZEALL);
    cursors[ImGuiMouseCursor_ResizeNS] = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_SIZENS);
    cursors[ImGuiMouseCursor_ResizeEW] = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_SIZEWE);
    cursors[ImGuiMouseCursor_ResizeNESW] = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_SIZENESW);
    cursors[ImGuiMouseCursor_ResizeNWSE] = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_SIZENWSE);
    // Makes the first frame after a new init use the default time step instead of the time since
    // the last frame of an earlier run.
    previous_counter = 0;
}

void imgui_sdl_platform_shutdown() {
    for (SDL_Cursor*& cursor : cursors) {
        if (cursor) SDL_FreeCursor(cursor);
        cursor = nullptr;
    }
}

bool imgui_sdl_platform_process_event(SDL_Event* event) {
    ImGuiIO& io = ImGui::GetIO();
    switch (event->type) {
    case SDL_MOUSEWHEEL:
        // Only the direction counts: one event with a wheel value of 3 scrolls one step. Several
        // events before a frame add up.
        if (event->wheel.x > 0) io.MouseWheelH += 1;
        if (event->wheel.x < 0) io.MouseWheelH -= 1;
        if (event->wheel.y > 0) io.MouseWheel += 1;
        if (event->wheel.y < 0) io.MouseWheel -= 1;
        return true;
    case SDL_MOUSEBUTTONDOWN:
        // Only presses are latched; releases show up when the mouse state is polled at the next
        // frame.
        if (event->button.button == SDL_BUTTON_LEFT) mouse_pressed[0] = true;
        if (event->button.button == SDL_BUTTON_RIGHT) mouse_pressed[1] = true;
        if (event->button.button == SDL_BUTTON_MIDDLE) mouse_pressed[2] = true;
        return true;
    case SDL_TEXTINPUT:
        io.AddInputCharactersUTF8(event->text.text);
        return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        int key = event->key.keysym.scancode;
        // Scancodes outside KeysDown are ignored rather than written past its end.
        if (key >= 0 && key < IM_ARRAYSIZE(io.KeysDown)) io.KeysDown[key] = event->type == SDL_KEYDOWN;
        // Modifiers come from SDL's current state, not from the key itself, so left and right
        // variants both count and one stays set while its twin is held.
        SDL_Keymod mods = SDL_GetModState();
        io.KeyShift = (mods & KMOD_SHIFT) != 0;
        io.KeyCtrl = (mods & KMOD_CTRL) != 0;
        io.KeyAlt = (mods & KMOD_ALT) != 0;
        io.KeySuper = (mods & KMOD_GUI) != 0;
        return true;
    }
    default:
        return false;
    }
}

static void update_mouse(SDL_Window* window, ImGuiIO& io) {
    int mx, my;
    Uint32 buttons = SDL_GetMouseState(&mx, &my);
    // A press and its release within one frame still count as pressed.
    io.MouseDown[0] = mouse_pressed[0] || (buttons & SDL_BUTTON(SDL_BUTTON_LEFT)) != 0;
    io.MouseDown[1] = mouse_pressed[1] || (buttons & SDL_BUTTON(SDL_BUTTON_RIGHT)) != 0;
    io.MouseDown[2] = mouse_pressed[2] || (buttons & SDL_BUTTON(SDL_BUTTON_MIDDLE)) != 0;
    // Cleared once merged, so a quick click lasts one frame and a held button lives on through the
    // polled state.
    mouse_pressed[0] = mouse_pressed[1] = mouse_pressed[2] = false;
    Uint32 flags = SDL_GetWindowFlags(window);
    // ImGui takes -FLT_MAX as no mouse at all. A real position replaces it only while the window
    // has mouse focus or captures the mouse.
    io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
    if (flags & (SDL_WINDOW_MOUSE_FOCUS | SDL_WINDOW_MOUSE_CAPTURE)) io.MousePos = ImVec2((float)mx, (float)my);
    // Capturing while a button is down keeps a drag going beyond the window's edge. It relies on
    // the MouseDown values set above.
    SDL_CaptureMouse(ImGui::IsAnyMouseDown() ? SDL_TRUE : SDL_FALSE);
}

static void update_cursor(ImGuiIO& io) {
    if (io.ConfigFlags & ImGuiConfigFlags_NoMouseCursorChange) return;
    ImGuiMouseCursor cursor = ImGui::GetMouseCursor();
    // The system cursor is hidden when ImGui draws its own or wants none.
    if (io.MouseDrawCursor || cursor == ImGuiMouseCursor_None) {
        SDL_ShowCursor(SDL_FALSE);
        return;
    }
    SDL_Cursor* shown = cursors[cursor] ? cursors[cursor] : cursors[ImGuiMouseCursor_Arrow];
    if (shown) SDL_SetCursor(shown);
    SDL_ShowCursor(SDL_TRUE);
}

void imgui_sdl_platform_new_frame(SDL_Window* window) {
    ImGuiIO& io = ImGui::GetIO();
    int w, h, display_w, display_h;
    SDL_GetWindowSize(window, &w, &h);
    SDL_GL_GetDrawableSize(window, &display_w, &display_h);
    io.DisplaySize = ImVec2((float)w, (float)h);
    // A 640-wide window with 1280 drawable pixels gets scale 2. An empty window gets 0 instead of
    // a division by zero, and the renderers then skip the frame.
    io.DisplayFramebufferScale = ImVec2(w > 0 ? (float)display_w / w : 0, h > 0 ? (float)display_h / h : 0);
    if (!counter_frequency) counter_frequency = SDL_GetPerformanceFrequency();
    Uint64 now = SDL_GetPerformanceCounter();
    // With a counter of 10,000,000 ticks per second, 160,000 elapsed ticks make 0.016 s.
    io.DeltaTime = previous_counter > 0 ? (float)((double)(now - previous_counter) / counter_frequency) : 1.0f / 60.0f;
    // ImGui needs a positive time step, but two readings of the counter can be equal.
    if (io.DeltaTime <= 0.0f) io.DeltaTime = 1.0f / 60.0f;
    previous_counter = now;
    update_mouse(window, io);
    // ImGui's next frame has not begun yet, so this shows the cursor requested during the previous
    // one.
    update_cursor(io);
}
