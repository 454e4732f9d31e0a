/*
 * Joins the driver's GUI callbacks to ImGui and the player's functions. Opening binds the window
 * and its GL context, then starts ImGui, input, fonts and style before the player and the
 * recorder; closing takes them down again. In between, each SDL event goes to ImGui first and may
 * then act as a menu command, and each render wraps the player's drawing and the recorder in one
 * ImGui frame. Interpreter output passes to the player, except that a plugin's hook can take over
 * errors. Pausing in a game keeps the menu, interpreter, driver and audio in step.
 */
#include "lib_gui_imgui.h"

#include <SDL.h>
#include <imgui.h>
#include <strings.h>

#include <cstdlib>
#include <new>

#include "bytes.h"
#include "file.h"
#include "audio.h"
#include "image.h"
#include "imgui_sdl_opengl_selector.h"
#include "lib_shader.h"
#include "lib_event.h"
#include "lmp_interpreter.h"
#include "platform.h"
#include "player.h"
#include "player_dialogs.h"
#include "player_services.h"

namespace {

// The pause menu posts its commands as this SDL user event.
constexpr Uint32 MENU_EVENT = EVENT_EXTENDED_BASE + EVENT_EXTENDED_MENU;

// Channels run from 0 to 255; push_style divides them by 255 for ImGui, so an alpha of 250 becomes
// about 0.98.
struct StyleColor {
    ImGuiCol slot;
    int r, g, b, a;
};

const StyleColor STYLE_COLORS[] = {
    {ImGuiCol_WindowBg, 50, 50, 50, 250},
    {ImGuiCol_PopupBg, 50, 50, 50, 250},
    {ImGuiCol_Border, 0, 0, 0, 160},
    {ImGuiCol_BorderShadow, 0, 0, 0, 0},
    {ImGuiCol_FrameBg, 60, 60, 60, 220},
    {ImGuiCol_FrameBgHovered, 158, 158, 158, 180},
    {ImGuiCol_FrameBgActive, 158, 158, 158, 180},
    {ImGuiCol_TitleBg, 30, 140, 251, 180},
    {ImGuiCol_TitleBgCollapsed, 4, 102, 204, 180},
    {ImGuiCol_TitleBgActive, 4, 102, 204, 200},
    {ImGuiCol_MenuBarBg, 60, 60, 60, 220},
    {ImGuiCol_ScrollbarBg, 82, 82, 82, 180},
    {ImGuiCol_ScrollbarGrab, 114, 114, 114, 180},
    {ImGuiCol_ScrollbarGrabHovered, 158, 158, 158, 180},
    {ImGuiCol_ScrollbarGrabActive, 158, 158, 158, 180},
    {ImGuiCol_CheckMark, 182, 182, 182, 180},
    {ImGuiCol_SliderGrab, 114, 114, 114, 180},
    {ImGuiCol_SliderGrabActive, 60, 60, 60, 220},
    {ImGuiCol_Button, 114, 114, 114, 180},
    {ImGuiCol_ButtonHovered, 158, 158, 158, 180},
    {ImGuiCol_ButtonActive, 158, 158, 158, 180},
    {ImGuiCol_Header, 4, 102, 204, 200},
    {ImGuiCol_HeaderHovered, 57, 154, 251, 200},
    {ImGuiCol_HeaderActive, 57, 154, 251, 200},
    {ImGuiCol_TextSelectedBg, 4, 102, 204, 200},
    {ImGuiCol_ModalWindowDimBg, 50, 50, 50, 102},
};
// Derived from the table, so pop_style takes off exactly as many colours as push_style put on,
// also after a row is added.
constexpr int STYLE_COLOR_COUNT = sizeof(STYLE_COLORS) / sizeof(STYLE_COLORS[0]);

// Pushed once in open and popped once in close, not per frame. The two border sizes are written
// straight into the style, so pop_style does not restore them.
void push_style() {
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowBorderSize = 0;
    style.FrameBorderSize = 0;
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 5.0f);
    for (const StyleColor& c : STYLE_COLORS)
        ImGui::PushStyleColor(c.slot, ImVec4(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f));
}

void pop_style() {
    ImGui::PopStyleColor(STYLE_COLOR_COUNT);
    ImGui::PopStyleVar(1);
}

// Pausing is allowed unless "player_allow_pause_in_game" says anything but
// "true" (in any case).
bool pause_allowed_by_config() {
    std::string value;
    // A missing key allows pausing, but a key with an empty value refuses it. "TRUE" allows it and
    // "1" does not.
    if (!file_get_config("player_allow_pause_in_game", value)) return true;
    return !value.empty() && strcasecmp(value.c_str(), "true") == 0;
}

// Null when the driver has no interpreter, so callers test the block before reading a hook.
LMPAPI_Internal* plugin_block(Driver* driver) {
    LMPInterpreter* p = driver->interpreter();
    return p ? orvane_plugin_block(p) : nullptr;
}

// Goes through the creator table, so the layer is released only while its type is registered
// there.
void destroy_layer(Driven* layer) { gui_destroy(static_cast<Gui*>(layer)); }

// The object is built in a block from lmp_pop_mem, so it must end in destroy_gui and never in a
// plain delete.
Gui* make_gui() {
    char* memory = lmp_pop_mem(sizeof(GuiImGui));
    return memory ? new (memory) GuiImGui() : nullptr;
}

}  // namespace

Gui* gui_imgui_create(Driver*) { return make_gui(); }

// Takes no arguments and so fits the create pointer of GuiManipulator.
Gui* create_gui() { return make_gui(); }

// The counterpart of make_gui: the destructor is called by hand because the memory is not from
// new, and then the block goes back through lmp_push_mem.
void destroy_gui(Gui* gui) {
    gui->~Gui();
    lmp_push_mem(reinterpret_cast<char*>(gui));
}

Driven::Destroyer GuiImGui::dtor() { return destroy_layer; }

void GuiImGui::open(Driver* driver, const DriverConfig& config, void* window, void* glContext) {
    window_ = window;
    context_ = glContext;
    // GL calls act on the current context, so the window's own is bound before ImGui's renderer is
    // set up.
    SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), context_);
    allowPauseInGame_ = pause_allowed_by_config();
    ImGui_SdlGL_Init(driver->effects(), static_cast<SDL_Window*>(window_));
    ImGuiIO& io = ImGui::GetIO();
    platform_open_input();
    io.ImeSetInputScreenPosFn = platform_set_input_screen_pos;
    // A null name stops ImGui from loading and saving its own window layout file.
    io.IniFilename = nullptr;
    io.MouseDrawCursor = config.drawCursor;
    // Uses up the requests collected by onUseFont, so they must arrive before open; later ones
    // wait in the list until another open.
    defaultFont_ = buildFonts();
    push_style();
    player_open(driver, this);
    if (LMPAPI_Internal* block = plugin_block(driver))
        errorHook_ = reinterpret_cast<GuiErrorHook>(block->guiHook);
    recorder_ = recorder_create(driver);
}

// Storing the new handles is enough, since render makes the context current on every frame.
void GuiImGui::reset(Driver*, void* window, void* glContext) {
    window_ = window;
    context_ = glContext;
}

void GuiImGui::close(Driver* driver) {
    platform_close_input();
    // Detached while the ImGui context still exists, so that ImGui no longer calls into the input
    // support just closed.
    ImGui::GetIO().ImeSetInputScreenPosFn = nullptr;
    clearScreenshots(driver);
    recorder_destroy(recorder_);
    recorder_ = nullptr;
    // Needs the ImGui context, so it comes before the shutdown at the end.
    pop_style();
    player_close(driver, this);
    // Filled on demand by fontData, so it may be null. Clearing it lets a later call read the file
    // again.
    if (fontData_) bytes_destroy(fontData_);
    fontData_ = nullptr;
    ImGui_SdlGL_Shutdown(driver->effects());
}

void GuiImGui::moved(int x, int y) { player_moved(this, x, y); }

void GuiImGui::maximized() { player_maximized(this); }

void GuiImGui::restored() { player_restored(this); }

void GuiImGui::resized(Driver* driver, int width, int height, bool canvasChanged) {
    player_resized(driver, this, width, height, canvasChanged);
}

void GuiImGui::focus(Driver* driver, bool gained) {
    // The plugin is told before the player. Its hook is looked up on each focus change, unlike the
    // error hook kept from open.
    if (LMPAPI_Internal* block = plugin_block(driver))
        if (block->focusHook) block->focusHook(driver, gained);
    player_focus_changed(driver, this, gained);
}

void GuiImGui::wheelScrolled(Driver* driver, int dx, int dy, int canvasX, int canvasY) {
    player_wheel_scrolled(driver, this, dx, dy, canvasX, canvasY);
}

void GuiImGui::update(Driver* driver, const Effects* effects, void* sdlEvent) {
    SDL_Event* event = static_cast<SDL_Event*>(sdlEvent);
    ImGui_SdlGL_ProcessEvent(driver, effects, event);
    // ImGui has seen the event by now, whatever its type. A menu command that the player does not
    // allow at this moment is dropped, not kept for later.
    if (event->type != MENU_EVENT || !player_allow_menu_item_operation(driver, this)) return;
    switch (event->user.code) {
        case EVENT_DATA_MENU_RESUME: onResumedInGame(driver); break;
        case EVENT_DATA_MENU_INPUT: player_show_input_config(driver, this); break;
        case EVENT_DATA_MENU_OPTIONS: player_show_option(driver, this); break;
        case EVENT_DATA_MENU_ABOUT: player_show_about(driver, this); break;
        default: break;
    }
}

void GuiImGui::render(Driver* driver, const Effects* effects, DriverSurface* surfaces, unsigned long count,
                      bool paused, DriverInputTypes inputs) {
    SDL_Window* window = static_cast<SDL_Window*>(window_);
    SDL_GL_MakeCurrent(window, context_);
    // A failed frame start ends the process unless the effects use the fixed pipeline; in that
    // case rendering goes on.
    if (!ImGui_SdlGL_NewFrame(driver, effects, window) && !effects->fixedPipeline()) {
        platform_msgbox("Cannot initialize with advanced effects.", "Driver");
        exit(1);
    }
    // The recorder runs inside this push and pop too, so anything it draws with ImGui uses the
    // default font.
    ImGui::PushFont(defaultFont_);
    DriverSurface* canvas = nullptr;
    player_render(driver, this, surfaces, count, &canvas, inputs);
    if (recorder_) recorder_->render(driver, this, surfaces, count, paused);
    ImGui::PopFont();
    // Bound again so that the flush draws into this window, whatever context the calls above left
    // current.
    SDL_GL_MakeCurrent(window, context_);
    ImGui_SdlGL_Flush(driver, effects, window);
}

// A null path becomes an empty one, which gui_build_fonts takes as settings for the built-in font.
// The order of calls matters, as the first usable file becomes the base font.
void GuiImGui::onUseFont(const char* path, float size, int ranges, float offsetY) {
    extraFonts_.push_back(ExtraFont{path ? path : "", size, ranges, offsetY});
}

void GuiImGui::onPrint(const char* text) { player_on_print(this, text); }

int GuiImGui::onInput(const char* prompt, char* buffer, int size) {
    return player_on_input(this, prompt, buffer, size);
}

void GuiImGui::onMessage(const char* text) { player_on_message(this, text); }

void GuiImGui::onError(lm_interpreter_t* s, lm_error_e error, const char* message, const char* file, int pos,
                       unsigned short row, unsigned short col, int abortCode, bool fromProgram) {
    // The hook replaces the player's handling entirely; the two are not both called.
    if (errorHook_)
        errorHook_(s, error, message, file, pos, row, col, abortCode, fromProgram);
    else
        player_on_error(this, s, error, message, file, pos, row, col, abortCode, fromProgram);
}

void GuiImGui::onAssertion(lm_interpreter_t* s, const char* message, const char* file, int pos, unsigned short row,
                           unsigned short col) {
    player_on_assertion(this, s, message, file, pos, row, col);
}

int GuiImGui::onPickFilesystem(const char* kind, const char* filter, bool multiple, void* result) {
    return player_on_pick_filesystem(this, kind, filter, multiple, result);
}

// Lifts the pause of the interpreter and the driver after the player is told. Unlike pauseInGame,
// it leaves the menu's state and the audio alone.
void GuiImGui::onQuit(Driver* driver) {
    player_on_quit(this);
    if (LMPInterpreter* p = driver->interpreter()) lmp_debug_set_paused(p, false);
    driver->paused(false);
}

void GuiImGui::onPaused() { player_on_paused(this); }

// The menu, the interpreter, the driver and the audio, in this order.
void GuiImGui::pauseInGame(Driver* driver, bool paused) {
    menu_.paused(paused);
    // Without an interpreter the menu and the driver still change state; the audio is reached
    // through the interpreter and is skipped.
    LMPInterpreter* p = driver->interpreter();
    if (p) lmp_debug_set_paused(p, paused);
    driver->paused(paused);
    if (p) audio_pause(lmp_get_audio(p), paused);
}

bool GuiImGui::allowScreenshot(Driver* driver) { return player_allow_screenshot(driver, this); }

void GuiImGui::scheduleScreenshot(Driver* driver, unsigned frames, double interval, double delay) {
    // A new run drops the earlier captures, while a count of 0 keeps them and still reaches the
    // recorder. Without a recorder the interval stays as it was.
    if (frames != 0) clearScreenshots(driver);
    if (!recorder_) return;
    recorder_->delay(delay);
    recorder_->schedule(frames);
    screenshotInterval_ = interval;
}

void GuiImGui::appendScreenshot(Driver*, Image* frame) { screenshots_.append(frame); }

// Also run by close and by each schedule with a nonzero count, so indexes and counts taken earlier
// do not hold afterwards.
void GuiImGui::clearScreenshots(Driver* driver) { screenshots_.clear(driver); }

Image* GuiImGui::screenshot(Driver* driver, std::size_t index, DriverSurface** surface) {
    return screenshots_.get(driver, index, surface);
}
